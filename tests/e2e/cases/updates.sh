# End-to-end case of a self-update: a self-contained copy of the built program, unpacked in a
# temporary root, learns from a local service that version 99.0.0 is out (a package of the same
# program made by scripts/package), shows it on the updates page (Ctrl+Shift+U), and "Update Now"
# replaces the copy and starts it again with "--after-update".

# Serves UPDATES_SITE on 127.0.0.1 (plain http, allowed to loopback by the test setting).
updates_start_site() {
  UPDATES_SITE=$(mktemp -d "$E2E_WORK/site.XXXXXX")
  mkdir -p "$UPDATES_SITE/api/versions"
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$UPDATES_SITE" \
    >"$UPDATES_SITE.log" 2>&1 &
  UPDATES_SITE_PID=$!
  e2e_track "$UPDATES_SITE_PID"
  # Python takes more than ten seconds to start on two busy cores: as long as the program may.
  e2e_wait_until 30 grep -q 'Serving HTTP' "$UPDATES_SITE.log" || return 1
  UPDATES_ORIGIN="http://127.0.0.1:$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$UPDATES_SITE.log" | head -n 1)"
}

# updates_publish VERSION: the version answer names VERSION and the package.
updates_publish() {
  printf '{"latest":{"version":"%s","downloadUrl":"%s/Lumivo.zip","checksum":"%s"},"versionHistory":[{"version":"%s","releaseDate":"2025-06-01","features":["Safer updates, see example.com"],"notices":["The copy restarts by itself"]}]}\n' \
    "$1" "$UPDATES_ORIGIN" "$UPDATES_CHECKSUM" "$1" >"$UPDATES_SITE/api/versions/info"
}

updates_new_copy_pid() { pgrep -f "^$UPDATES_ROOT/Lumivo/bin/lumivo --after-update" | head -n 1; }
updates_new_copy_runs() { [ -n "$(updates_new_copy_pid)" ]; }
updates_old_copy_kept() { compgen -G "$UPDATES_ROOT/.Lumivo.old-*" >/dev/null; }
updates_button_position() { grep -o 'Update Now offered at QPoint([0-9]*,[0-9]*)' "$E2E_LOG_FILE" | tail -n 1 | grep -o '[0-9]*,[0-9]*'; }

e2e_case_updates_update_now_relaunches_the_new_copy() {
  updates_start_site || { e2e_check "the local service starts" false; return; }
  UPDATES_ROOT=$(mktemp -d "$E2E_WORK/root.XXXXXX")
  UPDATES_CHECKSUM=$("$E2E_REPO/scripts/package" "$LUMIVO" "$UPDATES_SITE/Lumivo.zip")
  unzip -q "$UPDATES_SITE/Lumivo.zip" -d "$UPDATES_ROOT"
  updates_publish 0.1.0
  printf '[General]\nhasShownOnboardingV2=true\nServiceOrigin=%s\nAllowHttpLoopback=true\n' \
    "$UPDATES_ORIGIN" >"$E2E_CONFIG/defaults.conf"

  LUMIVO="$UPDATES_ROOT/Lumivo/bin/lumivo" e2e_start_lumivo
  local old_pid=$E2E_LUMIVO_PID
  e2e_check "the copy starts and checks for updates" \
    e2e_wait_until 15 e2e_log_has "Finished checking for updates"
  updates_publish 99.0.0
  xdotool key ctrl+shift+u
  e2e_check "Ctrl+Shift+U shows the updates page" \
    e2e_wait_until 10 e2e_log_has "Showing command palette with content: updates"
  e2e_check "the page offers 99.0.0" e2e_wait_until 10 updates_button_position
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-updates-page"
  local mark
  mark=$(e2e_log_mark)
  local x y
  read -r x y <<<"$(updates_button_position | tr ',' ' ')"
  xdotool mousemove "$x" "$y" click 1
  e2e_check "the old process ends" e2e_wait_until 30 e2e_has_ended "$old_pid"
  e2e_check "a new one runs from the root with --after-update" e2e_wait_until 30 updates_new_copy_runs
  local new_pid
  new_pid=$(updates_new_copy_pid)
  [ -n "$new_pid" ] && e2e_track "$new_pid"
  e2e_check "the copy kept aside is gone after its start" \
    e2e_wait_until 20 bash -c "! compgen -G '$UPDATES_ROOT/.Lumivo.old-*' >/dev/null"
  e2e_check "the new copy opens the updates page" \
    e2e_wait_until 20 e2e_log_has_since "$mark" "Showing command palette with content: updates"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-updates-after-relaunch"
  [ -n "$new_pid" ] && e2e_stop "$new_pid"
}

updates_update_log_has() { grep -qF -- "$1" "$E2E_CONFIG/logs/logs" 2>/dev/null; }

# Starts a self-contained copy of the program, which may update itself, against the local
# service: the overlay appears and the start's check offers 99.0.0 ("Update Now").
updates_start_self_contained_copy() {
  printf '[General]\nhasShownOnboardingV2=true\nServiceOrigin=%s\nAllowHttpLoopback=true\n' \
    "$UPDATES_ORIGIN" >"$E2E_CONFIG/defaults.conf"
  UPDATES_ROOT=$(mktemp -d "$E2E_WORK/root.XXXXXX")
  e2e_copy_program "$LUMIVO" "$UPDATES_ROOT/Lumivo/bin/lumivo"
  : >"$UPDATES_ROOT/Lumivo/.self-contained"
  LUMIVO="$UPDATES_ROOT/Lumivo/bin/lumivo" keys_start_lumivo
  e2e_check "the overlay appears" e2e_overlay_shown || return
  e2e_check "the start's check finds 99.0.0 and the page offers it" \
    e2e_wait_until 15 updates_button_position
}

e2e_case_updates_a_new_copy_that_cannot_start_is_swapped_back() {
  updates_start_site || { e2e_check "the local service starts" false; return; }
  UPDATES_ROOT=$(mktemp -d "$E2E_WORK/root.XXXXXX")
  # The installed copy is the built program; the package's "program" cannot be executed.
  "$E2E_REPO/scripts/package" "$LUMIVO" "$UPDATES_SITE/Installed.zip" >/dev/null
  unzip -q "$UPDATES_SITE/Installed.zip" -d "$UPDATES_ROOT"
  printf 'not a program\n' >"$UPDATES_SITE/broken"
  UPDATES_CHECKSUM=$("$E2E_REPO/scripts/package" "$UPDATES_SITE/broken" "$UPDATES_SITE/Lumivo.zip")
  updates_publish 0.1.0
  printf '[General]\nhasShownOnboardingV2=true\nServiceOrigin=%s\nAllowHttpLoopback=true\n' \
    "$UPDATES_ORIGIN" >"$E2E_CONFIG/defaults.conf"

  LUMIVO="$UPDATES_ROOT/Lumivo/bin/lumivo" e2e_start_lumivo
  local old_pid=$E2E_LUMIVO_PID
  e2e_check "the copy starts and checks for updates" \
    e2e_wait_until 15 e2e_log_has "Finished checking for updates"
  updates_publish 99.0.0
  xdotool key ctrl+shift+u
  e2e_check "the page offers 99.0.0" e2e_wait_until 10 updates_button_position
  local x y
  read -r x y <<<"$(updates_button_position | tr ',' ' ')"
  xdotool mousemove "$x" "$y" click 1
  e2e_check "every launch path fails, and the log says so" e2e_wait_until 30 \
    updates_update_log_has "⚠️ Both launch methods failed, user intervention required"
  e2e_check "the user is told" e2e_wait_until 10 e2e_log_has \
    "Update failed: the new version could not be started; the previous version was kept"
  e2e_check "the previous copy is back in place" cmp -s "$LUMIVO" "$UPDATES_ROOT/Lumivo/bin/lumivo"
  e2e_check "nothing is left aside" bash -c "! compgen -G '$UPDATES_ROOT/.Lumivo.*' >/dev/null"
  e2e_check "the running copy goes on" kill -0 "$old_pid"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-updates-swapped-back"
  e2e_stop "$old_pid"
}

e2e_case_updates_page_keeps_its_last_answer_when_a_check_fails() {
  updates_start_site || { e2e_check "the local service starts" false; return; }
  UPDATES_CHECKSUM=0000
  updates_publish 99.0.0
  updates_start_self_contained_copy || return
  # The service goes away; the page shown again checks and fails.
  e2e_stop "$UPDATES_SITE_PID"
  local mark
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette"
  xdotool key ctrl+shift+u
  e2e_check "Ctrl+Shift+U shows the updates page again" e2e_wait_until 10 \
    e2e_log_has_since "$mark" "Showing command palette with content: updates"
  e2e_check "its check fails" \
    e2e_wait_until 15 e2e_log_has_since "$mark" "Error checking for updates"
  e2e_check "Update Now is still offered" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Update Now offered at"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-updates-check-failed"
  keys_stop_lumivo
}

# updates_packaged_copy: LUMIVO_PACKAGED starts a copy of the built program as the package
# manager installs one, under /usr: a private mount namespace shows a temporary folder as
# /usr/games to it alone, so nothing of the system changes. Fails where that cannot be made (not
# root, no unshare).
updates_packaged_copy() {
  local copy
  copy=$(mktemp -d "$E2E_WORK/packaged.XXXXXX")
  e2e_copy_program "$LUMIVO" "$copy/bin/lumivo"
  LUMIVO_PACKAGED="$copy/start"
  cat >"$LUMIVO_PACKAGED" <<SCRIPT
#!/usr/bin/env bash
exec unshare --mount --propagation private bash -c 'mount --bind "\$0" /usr/games && exec /usr/games/bin/lumivo "\$@"' "$copy" "\$@"
SCRIPT
  chmod +x "$LUMIVO_PACKAGED"
  unshare --mount --propagation private bash -c "mount --bind '$copy' /usr/games" 2>/dev/null
}

e2e_case_updates_a_packaged_copy_is_sent_to_the_package_manager() {
  updates_packaged_copy || { e2e_log "  skipped: a copy under /usr needs root and unshare"; return; }
  updates_start_site || { e2e_check "the local service starts" false; return; }
  UPDATES_CHECKSUM=0000
  updates_publish 99.0.0
  printf '[General]\nhasShownOnboardingV2=true\nServiceOrigin=%s\nAllowHttpLoopback=true\n' \
    "$UPDATES_ORIGIN" >"$E2E_CONFIG/defaults.conf"
  LUMIVO="$LUMIVO_PACKAGED" e2e_start_lumivo
  e2e_check "the overlay appears" e2e_wait_until 10 e2e_overlay_shown || return
  # The start's check finds 99.0.0 and opens the page, which offers no download.
  e2e_check "the start's check opens the updates page" e2e_wait_until 15 \
    e2e_log_has "Showing command palette with content: updates"
  e2e_wait_screen_settled
  e2e_check "no Update Now is offered" e2e_log_lacks 'Update Now offered at'
  e2e_screenshot "$E2E_MODE-updates-packaged"
  e2e_stop "$E2E_LUMIVO_PID"
}

# Serves UPDATES_SITE as updates_start_site does, but sends only the first half of Lumivo.zip
# while announcing its whole length, and then closes the connection.
updates_start_cutting_site() {
  UPDATES_SITE=$(mktemp -d "$E2E_WORK/site.XXXXXX")
  mkdir -p "$UPDATES_SITE/api/versions"
  python3 -u -c '
import functools, http.server, os, sys
root = sys.argv[1]
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path != "/Lumivo.zip":
            return super().do_GET()
        with open(os.path.join(root, "Lumivo.zip"), "rb") as package:
            data = package.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data[: len(data) // 2])
        self.wfile.flush()
        self.close_connection = True
server = http.server.HTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
print("Serving HTTP on 127.0.0.1 port %d (cutting the package)" % server.server_port)
server.serve_forever()
' "$UPDATES_SITE" >"$UPDATES_SITE.log" 2>&1 &
  UPDATES_SITE_PID=$!
  e2e_track "$UPDATES_SITE_PID"
  e2e_wait_until 30 grep -q 'Serving HTTP' "$UPDATES_SITE.log" || return 1
  UPDATES_ORIGIN="http://127.0.0.1:$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$UPDATES_SITE.log" | head -n 1)"
}

# The pixels of the updates page's red (#d70015) in its status part, the palette being 600 wide at
# the top centre of the 1280 × 800 display.
updates_red_pixels() {
  e2e_pixels 340 60 600 400 2>/dev/null |
    awk -F'[,:() ]+' 'NR > 1 && $3 > 170 && $4 < 60 && $5 < 80 { n++ } END { print n + 0 }'
}
updates_page_shows_red() { [ "$(updates_red_pixels)" -gt 20 ]; }
updates_page_shows_no_red() { [ "$(updates_red_pixels)" -eq 0 ]; }

# A package cut off before its announced length is told as an incomplete download, in red on the
# updates page; the page's next check takes that away.
e2e_case_updates_a_cut_off_download_is_told_as_incomplete_until_the_next_check() {
  updates_start_cutting_site || { e2e_check "the local service starts" false; return; }
  head -c 300000 /dev/urandom >"$UPDATES_SITE/Lumivo.zip"
  UPDATES_CHECKSUM=$(sha256sum "$UPDATES_SITE/Lumivo.zip" | cut -d' ' -f1)
  updates_publish 99.0.0
  updates_start_self_contained_copy || return
  local x y mark
  read -r x y <<<"$(updates_button_position | tr ',' ' ')"
  mark=$(e2e_log_mark)
  xdotool mousemove "$x" "$y" click 1
  e2e_check "the cut-off download is told as incomplete" e2e_wait_until 20 e2e_log_has_since \
    "$mark" "Update failed: The download was incomplete: "
  e2e_check "with what arrived of the announced 300000 bytes" \
    e2e_log_has_since "$mark" " of 300000 bytes arrived"
  e2e_check "not as a checksum that does not match" \
    bash -c "! tail -n +$((mark + 1)) '$E2E_LOG_FILE' | grep -q 'Checksum verification failed'"
  xdotool mousemove 640 760
  e2e_check "the page shows it in red" e2e_wait_until 10 updates_page_shows_red
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-updates-download-incomplete"

  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette"
  xdotool key ctrl+shift+u
  e2e_check "Ctrl+Shift+U shows the updates page again, which checks" e2e_wait_until 15 \
    e2e_log_has_since "$mark" "Finished checking for updates"
  e2e_check "Update Now is offered again" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Update Now offered at"
  e2e_check "and the earlier download's red error is gone" \
    e2e_wait_until 10 updates_page_shows_no_red
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-updates-after-a-new-check"
  keys_stop_lumivo
}

# updates_version_reply FILE VERSION [DELAY_MS]: a reply of the fake service naming VERSION, its
# second half sent DELAY_MS after the first.
updates_version_reply() {
  local answer
  answer=$(jq -n -c --arg v "$2" '{latest: {version: $v, downloadUrl: "https://example.com/Lumivo.zip",
    checksum: "00"}, versionHistory: [{version: $v, releaseDate: "2025-06-01", features: ["Faster"], notices: []}]}')
  jq -n --arg a "$answer" --argjson delay "${3:-0}" \
    '{status: 200, delayMs: $delay, chunks: [$a[0:20], $a[20:]]}' >"$1"
}

# The check at the start that finds an update shows the updates page; when the user opened the
# page while that check was under way, the page stays open.
e2e_case_updates_the_starts_check_keeps_the_updates_page_the_user_opened() {
  # The start's check is answered 3 s late, the page's own check at once.
  updates_version_reply "$E2E_WORK/late.json" 0.2.0 3000
  updates_version_reply "$E2E_WORK/prompt.json" 0.2.0
  local requests="$E2E_WORK/update-requests"
  mkdir -p "$requests"
  "$(dirname "$X11_TESTS")/e2e_fake_http_server" "$requests.port" "$requests" \
    "$E2E_WORK/late.json" "$E2E_WORK/prompt.json" >>"$E2E_WORK/fake-http-server.log" 2>&1 &
  e2e_track $!
  e2e_wait_until 10 test -s "$requests.port" || { e2e_check "the fake service starts" false; return; }
  printf '[General]\nhasShownOnboardingV2=true\nServiceOrigin=http://127.0.0.1:%s\nAllowHttpLoopback=true\n' \
    "$(cat "$requests.port")" >"$E2E_CONFIG/defaults.conf"
  e2e_check "the overlay appears" keys_start_lumivo || return
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+shift+u
  e2e_check "Ctrl+Shift+U shows the updates page" e2e_wait_until 10 \
    e2e_log_has_since "$mark" "Showing command palette with content: updates"
  e2e_check "the page's check and then the start's check find 0.2.0" e2e_wait_until 20 \
    e2e_log_has_at_least 2 "latest version: 0.2.0"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-updates-page-kept-open"
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_check "the page is still open: Escape hides it" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette"
  keys_stop_lumivo
}

# updates_publish_long_history: a version answer of 0.2.0 whose history lists 2,200 releases of
# six features and a notice each, 0.9 MB, within what a check takes.
updates_publish_long_history() {
  jq -n -c '{latest: {version: "0.2.0", downloadUrl: "https://example.com/Lumivo.zip", checksum: "00"},
    versionHistory: [range(0; 2200) as $i | {version: "0.0.\($i)", releaseDate: "2025-06-01",
      features: [range(0; 6) as $j | "Feature \($j) of release \($i), see example.com and *this*"],
      notices: ["Read **this** at example.org"]}]}' >"$UPDATES_SITE/api/versions/info"
}

# A long release history under "What's New" leaves the overlay answering: the start's check shows
# the page, Escape hides it, and the page shown again lists the releases.
e2e_case_updates_a_long_release_history_leaves_the_overlay_answering() {
  updates_start_site || { e2e_check "the local service starts" false; return; }
  updates_publish_long_history
  printf '[General]\nhasShownOnboardingV2=true\nServiceOrigin=%s\nAllowHttpLoopback=true\n' \
    "$UPDATES_ORIGIN" >"$E2E_CONFIG/defaults.conf"
  e2e_check "the overlay appears" keys_start_lumivo || return
  e2e_check "the start's check finds 0.2.0 and shows the updates page" e2e_wait_until 15 \
    e2e_log_has "Showing command palette with content: updates"
  e2e_wait_screen_settled
  local mark
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_check "the overlay still answers: Escape hides the page" \
    e2e_wait_until 20 e2e_log_has_since "$mark" "Hiding command palette"
  xdotool key ctrl+shift+u
  e2e_check "Ctrl+Shift+U shows it again, and its check ends" e2e_wait_until 20 \
    e2e_log_has_since "$mark" "Finished checking for updates"
  # The wheel over the notes brings the next releases as their end comes near.
  xdotool mousemove 640 400 click --repeat 200 --delay 5 5
  e2e_check "scrolling down the notes shows further releases" e2e_wait_until 20 \
    e2e_log_has_since "$mark" "Release notes built: 60 of 2200"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-updates-long-history"
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_check "Escape hides the scrolled page" \
    e2e_wait_until 20 e2e_log_has_since "$mark" "Hiding command palette"
  keys_stop_lumivo
}
