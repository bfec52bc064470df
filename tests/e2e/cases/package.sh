# End-to-end case of the Debian package: its files extracted into a temporary root, the program
# started from there by its desktop entry's Exec line, and the entry's two actions run as a
# launcher runs them (the show/hide action hands over to the running program), with the show/hide
# shortcut removed.

# The package of the build under test, made once per run; its files extracted into
# PACKAGE_ROOT. Its archive is not compressed: it is only unpacked here, and xz took most of a
# minute on a loaded machine.
package_extract() {
  [ -n "${PACKAGE_ROOT:-}" ] && [ -x "$PACKAGE_ROOT/usr/bin/lumivo" ] && return 0
  local build deb
  build=$(dirname "$(dirname "$LUMIVO")")
  deb=$(DPKG_DEB_COMPRESSOR_TYPE=none "$E2E_REPO/scripts/package-deb" "$build" "$E2E_WORK/package" \
    2>>"$E2E_WORK/package.log") \
    || { e2e_log "  package-deb failed (see package.log)"; return 1; }
  PACKAGE_ROOT="$E2E_WORK/package/root"
  dpkg-deb -x "$deb" "$PACKAGE_ROOT" && [ -x "$PACKAGE_ROOT/usr/bin/lumivo" ]
}

# package_exec_line ACTION: the Exec line of the desktop entry's group "Desktop Entry" (ACTION
# empty) or "Desktop Action ACTION".
package_exec_line() {
  local group="Desktop Entry"
  [ -n "$1" ] && group="Desktop Action $1"
  awk -v group="[$group]" '
    /^\[/ { inside = ($0 == group); next }
    inside && /^Exec=/ { sub(/^Exec=/, ""); print; exit }
  ' "$PACKAGE_ROOT/usr/share/applications/app.lumivo.Lumivo.desktop"
}

# package_words LINE: the Exec line's words without the field codes (%F and the like), one a
# line. The entry's lines hold no quoting.
package_words() {
  local word
  for word in $1; do
    case "$word" in %?) ;; *) printf '%s\n' "$word" ;; esac
  done
}

# package_run_exec ACTION [background]: runs the Exec line as a launcher does, with the package's
# bin folder first on the PATH, in the case's HOME. In the background, its pid is in
# E2E_LUMIVO_PID.
package_run_exec() {
  local words
  mapfile -t words < <(package_words "$(package_exec_line "$1")")
  [ ${#words[@]} -gt 0 ] || return 1
  local environment=(env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR
    -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE HOME="$E2E_HOME" PATH="$PACKAGE_ROOT/usr/bin:$PATH")
  if [ "${2:-}" = background ]; then
    "${environment[@]}" "${words[@]}" >>"$E2E_WORK/lumivo.log" 2>&1 &
    E2E_LUMIVO_PID=$!
    e2e_track "$E2E_LUMIVO_PID"
  else
    "${environment[@]}" "${words[@]}" >>"$E2E_WORK/lumivo-run.log" 2>&1
  fi
}

package_runs_the_extracted_program() {
  [ "$(readlink "/proc/$E2E_LUMIVO_PID/exe")" = "$PACKAGE_ROOT/usr/bin/lumivo" ]
}

e2e_case_package_desktop_entry_starts_and_its_actions_toggle() {
  e2e_check "the package is made and extracted" package_extract || return
  e2e_check "the entry runs lumivo with the documents" \
    test "$(package_exec_line '')" = "lumivo %F"
  # The actions are asked by name: they work with the show/hide shortcut removed.
  printf '{"toggle_window_visibility":{"key":""}}\n' >"$E2E_CONFIG/keybindings.json"
  package_run_exec '' background
  e2e_check "the entry's Exec line starts the program" e2e_wait_until 10 e2e_overlay_shown
  e2e_check "the one from the package" package_runs_the_extracted_program
  e2e_wait_until 10 e2e_log_has "Registered the global shortcut to turn passthrough on and off"

  local mark
  mark=$(e2e_log_mark)
  package_run_exec toggle
  e2e_check "the show/hide action ends with status 0" test $? -eq 0
  e2e_check "and hides the overlay" e2e_wait_until 10 keys_overlay_hidden
  package_run_exec toggle
  e2e_check "run again, it shows the overlay" e2e_wait_until 10 e2e_overlay_shown
  package_run_exec passthrough
  e2e_check "the passthrough action ends with status 0" test $? -eq 0
  e2e_check "and turns passthrough on" e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough on"
  package_run_exec passthrough
  e2e_check "run again, it turns passthrough off" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Passthrough off"
  e2e_check "the actions reached the running program, which still runs" \
    kill -0 "$E2E_LUMIVO_PID"
  e2e_screenshot "$E2E_MODE-package-after-actions"
  keys_stop_lumivo
}
