# The time from the hot key to the overlay shown and hidden as the compositor sees it, which the
# Wayland end-to-end tests share. The desktop's watcher, started by the case, appends a line
# "shown MICROSECONDS" or "hidden MICROSECONDS" (the wall clock) to E2E_WORK/overlay-events when
# the compositor takes the overlay's first frame or takes the overlay off; where the compositor
# keeps those times itself, LT_COLLECT names the command that copies them into that file. The
# program's own share comes from its log ("Overlay asked to show: ...").
#
# With E2E_LATENCY_BASELINE naming another build of the program, each case times that build
# too, in turns with this one within the same session, so that both see the same load.

LT_PRESSES=${E2E_LATENCY_PRESSES:-10}
LT_COLLECT=${LT_COLLECT:-true}

lt_events_file() { echo "$E2E_WORK/overlay-events"; }
lt_event_count() { "$LT_COLLECT"; wc -l <"$(lt_events_file)"; }

# The first event of that kind after line LINE of the events file and not before the time
# given, as its microseconds; fails when there is none yet. (A start or stop of the program may
# report its own show or hide a little late.)
lt_event_since() {
  "$LT_COLLECT"
  awk -v line="$2" -v kind="$1" -v since="$3" \
    'NR > line && $1 == kind && $2 >= since { print $2; found = 1; exit } END { exit !found }' \
    "$(lt_events_file)"
}

# lt_time_press KIND COMMAND...: runs the command that presses the key and prints the
# milliseconds from the press to the compositor's next event of KIND (shown or hidden); the
# press's time goes to E2E_WORK/latency-presses. Fails when none comes within ten seconds.
lt_time_press() {
  local kind=$1 before pressed at
  shift
  before=$(lt_event_count)
  pressed=${EPOCHREALTIME/[.,]/}
  echo "$pressed" >>"$E2E_WORK/latency-presses"
  "$@"
  e2e_wait_until 10 lt_event_since "$kind" "$before" "$pressed" || return 1
  at=$(lt_event_since "$kind" "$before" "$pressed")
  awk -v at="$at" -v pressed="$pressed" 'BEGIN { printf "%.1f\n", (at - pressed) / 1000 }'
}

# lt_time_presses NAME COUNT COMMAND...: COUNT pairs of presses, each hiding then showing the
# shown overlay; the times go to E2E_WORK/latency-NAME-hidden and -shown, one a line.
lt_time_presses() {
  local name=$1 count=$2 i ms
  shift 2
  for ((i = 0; i < count; i++)); do
    ms=$(lt_time_press hidden "$@") || { e2e_log "  press $((2 * i + 1)) did not hide the overlay"; return 1; }
    echo "$ms" >>"$E2E_WORK/latency-$name-hidden"
    ms=$(lt_time_press shown "$@") || { e2e_log "  press $((2 * i + 2)) did not show the overlay"; return 1; }
    echo "$ms" >>"$E2E_WORK/latency-$name-shown"
  done
}

# The medians of the program's own steps in its log since the line MARK: from the key pressed
# (the presses after line PRESSES of E2E_WORK/latency-presses) to the program asked, and from the
# ask to its show called and returned, its exposure and its first frame sent, and to its hide.
lt_program_steps() {
  local lines asked reached
  lines=$(tail -n "+$(($1 + 1))" "$(e2e_log_file)" 2>/dev/null)
  asked="$E2E_WORK/latency-asked"
  sed -n 's/.*Overlay toggle asked at \([0-9]*\) ms.*/\1000/p' <<<"$lines" >"$asked"
  reached=$(lt_route_share "$asked" <(tail -n "+$(($2 + 1))" "$E2E_WORK/latency-presses"))
  local shown returned exposed sent hidden
  shown=$(sed -n 's/.*Overlay asked to show: show called after \([0-9.]*\) ms.*/\1/p' <<<"$lines" | e2e_median)
  returned=$(sed -n 's/.*, returned after \([0-9.]*\) ms.*/\1/p' <<<"$lines" | e2e_median)
  exposed=$(sed -n 's/.*, exposed after \([0-9.]*\) ms.*/\1/p' <<<"$lines" | e2e_median)
  sent=$(sed -n 's/.*first frame sent after \([0-9.]*\) ms.*/\1/p' <<<"$lines" | e2e_median)
  hidden=$(sed -n 's/.*Overlay asked to hide: hidden after \([0-9.]*\) ms.*/\1/p' <<<"$lines" | e2e_median)
  echo "asked ${reached:-?} ms after the key; from the ask: show called ${shown:-?} ms, returned ${returned:-?} ms, exposed ${exposed:-?} ms, first frame sent ${sent:-?} ms; hide called ${hidden:-?} ms"
}

# lt_report NAME: logs the medians of NAME's presses, and writes them to the output folder.
lt_report() {
  local name=$1 shown hidden
  [ -s "$E2E_WORK/latency-$name-shown" ] || { e2e_log "  $E2E_MODE, $name: no press was timed"; return; }
  shown=$(e2e_median <"$E2E_WORK/latency-$name-shown")
  hidden=$(e2e_median <"$E2E_WORK/latency-$name-hidden")
  e2e_log "  $E2E_MODE, $name: key to shown: median $shown ms of $(wc -l <"$E2E_WORK/latency-$name-shown")" \
    "($(tr '\n' ' ' <"$E2E_WORK/latency-$name-shown")); key to hidden: median $hidden ms" \
    "($(tr '\n' ' ' <"$E2E_WORK/latency-$name-hidden")) (goal: 50 ms)"
  printf 'shown %s\nhidden %s\n' "$shown" "$hidden" >"$E2E_OUTPUT/hot-key-latency-$E2E_MODE-$name.txt"
}

# The builds a latency case times in turns: this one, and the baseline when one is given (copied
# where the session's user reaches it).
lt_builds() {
  echo "this:$LUMIVO"
  if [ -n "${E2E_LATENCY_BASELINE:-}" ]; then
    local copy="$E2E_WORK/bin/baseline/lumivo"
    if [ ! -x "$copy" ]; then
      e2e_copy_program "$E2E_LATENCY_BASELINE" "$copy"
      chmod -R a+rX "$E2E_WORK/bin"
    fi
    echo "baseline:$copy"
  fi
}

# lt_measure START STOP COMMAND...: START (with LUMIVO set to the build) starts the program and
# waits for its overlay, the presses are timed with the command, STOP stops it; with a baseline,
# the two builds take turns, twice each, with half the presses each time, the second round in
# the other order (a session's first start finds it colder). Checks every press, then logs the
# figures.
lt_measure() {
  local start=$1 stop=$2 round entry name own=$LUMIVO rounds=1
  shift 2
  : >"$(lt_events_file)"
  : >"$E2E_WORK/latency-presses"
  chmod 666 "$(lt_events_file)"
  local builds
  mapfile -t builds < <(lt_builds)
  for entry in "${builds[@]}"; do
    rm -f "$E2E_WORK/latency-${entry%%:*}-shown" "$E2E_WORK/latency-${entry%%:*}-hidden"
  done
  [ "${#builds[@]}" -gt 1 ] && rounds=2
  for ((round = 1; round <= rounds; round++)); do
    [ "$round" -eq 2 ] && builds=("${builds[1]}" "${builds[0]}")
    for entry in "${builds[@]}"; do
      name=${entry%%:*}
      LUMIVO=${entry#*:}
      e2e_check "the overlay appears ($name, round $round)" "$start" || { LUMIVO=$own; return 1; }
      local mark presses
      mark=$(e2e_log_mark)
      presses=$(wc -l <"$E2E_WORK/latency-presses")
      e2e_check "each press hides or shows the overlay ($name, round $round)" \
        lt_time_presses "$name" $((LT_PRESSES / rounds)) "$@"
      e2e_log "  $E2E_MODE, $name, round $round, inside the program (medians from the ask): $(lt_program_steps "$mark" "$presses")"
      "$stop"
    done
  done
  LUMIVO=$own
  for entry in "${builds[@]}"; do
    lt_report "${entry%%:*}"
  done
}

# lt_route_share DELIVERIES [PRESSES]: the median of the milliseconds from each press (the wall
# clock's microseconds, one a line, in the file PRESSES, else E2E_WORK/latency-presses) to the
# first time in the file DELIVERIES (likewise) after it: the desktop's own route to the program.
lt_route_share() {
  awk 'NR == FNR { delivered[++n] = $1; next }
    { for (i = 1; i <= n; i++) if (delivered[i] >= $1) { printf "%.1f\n", (delivered[i] - $1) / 1000; break } }' \
    "$1" "${2:-$E2E_WORK/latency-presses}" | e2e_median
}
