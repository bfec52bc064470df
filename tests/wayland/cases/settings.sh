# The settings page under sway names the route the program took for each row: the overlay an X11
# window through XWayland, which sway composites; the screen captured through the desktop portal;
# the global hot keys from sway's own shortcuts (the page shows the lines for sway's
# configuration), with XWayland's key grabs beside them. Headless sway runs no bar: no tray.
wl_case_the_settings_page_says_what_this_desktop_offers() {
  e2e_check "the overlay appears" wl_start_and_wait_for_overlay || return
  e2e_check "the start ends" e2e_wait_until 20 e2e_log_has "No pending URLs to process" || return
  local mark
  # A start that found a capability missing showed the page itself: Ctrl+, hides it.
  if e2e_log_has "A capability is missing: showing the settings page"; then
    mark=$(e2e_log_mark)
    wl_key ctrl+comma
    e2e_check "Ctrl+, hides the settings page the start showed" \
      e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette" || return
  fi
  mark=$(e2e_log_mark)
  wl_key ctrl+comma
  e2e_check "Ctrl+, shows the settings page" \
    e2e_wait_until 10 e2e_log_has_since "$mark" "Showing command palette with content: settings" \
    || return
  e2e_check_capabilities "$mark" 3<<ROWS
See-through overlay|available|XWayland, composited by sway
Tray icon|missing|the panel's system tray
Screen capture|available|the desktop portal
Global hot keys|available|sway's own shortcuts, and XWayland
ROWS
  wl_screenshot "sway-settings-page"
}
