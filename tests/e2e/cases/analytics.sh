# End-to-end cases of the app-open report: with analytics allowed, a start reports one app open
# to the service origin (a local fake service) and each show through the hot key one more;
# without consent nothing is sent; a start at login reports one while the overlay stays hidden.

# Starts the fake service (built beside the window tests), answering 200; its origin is in
# ANALYTICS_ORIGIN, the requests it received in ANALYTICS_REQUESTS (request-<n>.json).
analytics_start_server() {
  ANALYTICS_REQUESTS=$(mktemp -d "$E2E_WORK/requests.XXXXXX")
  local port_file="$ANALYTICS_REQUESTS.port" reply="$ANALYTICS_REQUESTS.reply.json"
  printf '{"status": 200}\n' >"$reply"
  "$(dirname "$X11_TESTS")/e2e_fake_http_server" "$port_file" "$ANALYTICS_REQUESTS" "$reply" \
    >>"$E2E_WORK/fake-http-server.log" 2>&1 &
  e2e_track $!
  e2e_wait_until 10 test -s "$port_file" || return 1
  ANALYTICS_ORIGIN="http://127.0.0.1:$(cat "$port_file")"
}

# The defaults of a later start, with the service on the local server and consent as given.
analytics_configure() {
  printf '[General]\nhasShownOnboardingV2=true\nServiceOrigin=%s\nAllowHttpLoopback=true\nAnalyticsEnabled=%s\n' \
    "$ANALYTICS_ORIGIN" "$1" >"$E2E_CONFIG/defaults.conf"
}

# The bodies of the app-open reports received, one a line.
analytics_report_bodies() {
  local file
  for file in "$ANALYTICS_REQUESTS"/request-*.json; do
    [ -e "$file" ] || continue
    jq -r 'select(.method == "POST" and .path == "/api/init") | .body' "$file"
  done
}
analytics_reports() { analytics_report_bodies | wc -l; }
analytics_reports_are() { [ "$(analytics_reports)" = "$1" ]; }
analytics_report_is_id_and_version() {
  local bodies
  bodies=$(analytics_report_bodies)
  grep -qE '^\{"deviceId":"[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}","version":"0\.1\.0"\}$' \
    <<<"${bodies%%$'\n'*}"
}
analytics_overlay_hidden() { ! e2e_overlay_shown; }
analytics_hot_keys_registered() {
  e2e_log_has_at_least 2 'Registered the global shortcut'
}

# Starts the program and waits for its overlay and its hot keys.
analytics_start_shown() {
  e2e_start_lumivo
  e2e_await_overlay 30 && e2e_wait_until 10 analytics_hot_keys_registered \
    && e2e_lumivo_ready
}

# Super+Alt+F twice: hidden, then shown again.
analytics_hide_and_show() {
  xdotool key super+alt+f
  e2e_wait_until 10 analytics_overlay_hidden || return 1
  xdotool key super+alt+f
  e2e_await_overlay 30
}

e2e_case_analytics_app_open_reports() {
  analytics_start_server || { e2e_check "the fake service starts" false; return; }
  analytics_configure true
  analytics_start_shown || { e2e_check "the overlay is shown" false; return; }
  e2e_check "a start reports one app open" e2e_wait_until 10 analytics_reports_are 1
  xdotool key super+alt+f
  e2e_wait_until 10 analytics_overlay_hidden
  e2e_check "hiding reports nothing" analytics_reports_are 1
  xdotool key super+alt+f
  e2e_await_overlay 30
  e2e_check "showing again reports one more" e2e_wait_until 10 analytics_reports_are 2
  e2e_screenshot "analytics-$E2E_MODE-shown-again"
  e2e_check "both reports carry the same device id and the version" \
    test "$(analytics_report_bodies | sort -u | wc -l)" = 1
  e2e_check "the report is the device id and the version" analytics_report_is_id_and_version
  e2e_stop "$E2E_LUMIVO_PID"
}

e2e_case_analytics_nothing_without_consent() {
  analytics_start_server || { e2e_check "the fake service starts" false; return; }
  analytics_configure false
  analytics_start_shown || { e2e_check "the overlay is shown" false; return; }
  # Pressed as soon as the overlay shows, the hot key may come while the board is still being
  # read: the end of the start must not show the overlay again.
  e2e_check "the hot key hides the overlay and shows it again" analytics_hide_and_show
  e2e_stop "$E2E_LUMIVO_PID"
  e2e_check "nothing is sent" analytics_reports_are 0
  e2e_check "no device id is made" bash -c "! grep -q deviceUUID '$E2E_CONFIG/defaults.conf'"
}

e2e_case_analytics_launch_at_login_reports_once() {
  analytics_start_server || { e2e_check "the fake service starts" false; return; }
  analytics_configure true
  e2e_start_lumivo --launched-at-login
  e2e_check "a start at login reports one app open" e2e_wait_until 10 analytics_reports_are 1
  e2e_check "the overlay stays hidden" analytics_overlay_hidden
  e2e_stop "$E2E_LUMIVO_PID"
}
