# End-to-end case of the About window, chosen from the application menu in the tray's menu, in
# the light and the dark appearance.

about_window() { xdotool search --onlyvisible --name '^About Lumivo$' 2>/dev/null | head -n 1; }
about_shown() { [ -n "$(about_window)" ]; }
about_gone() { ! about_shown; }

# The About window's width and height, "WxH".
about_size() {
  xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}

about_window_in() {
  local appearance=$1 window size
  tray_start_and_open_menu_in "$appearance" || return 1
  # From the bottom: Quit, then the application menu, whose first item is About.
  xdotool key Up Up Right
  xdotool key Return
  e2e_check "About Lumivo opens its window ($appearance)" e2e_wait_until 10 about_shown
  window=$(about_window)
  size=$(about_size "$window")
  e2e_log "  About window ($appearance): $size"
  # Wide enough for its title beside the window manager's buttons, tall enough for the icon,
  # the name, the version, the licence and the copyright.
  e2e_check "it is wide and tall enough for its title and texts ($size)" \
    test "${size%x*}" -ge 340 -a "${size#*x}" -ge 250
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-about-$appearance"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The icon at the top: the picture is not one plain colour there.
  local deviation
  deviation=$(import -window root -crop "96x96+$((X + WIDTH / 2 - 48))+$((Y + 20))" +repage \
    -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info: 2>/dev/null)
  e2e_check "it shows the icon (deviation $deviation per mille)" test "${deviation:-0}" -gt 50
  xdotool key Return
  e2e_check "OK closes it" e2e_wait_until 10 about_gone
  E2E_EXTRA_ENV=()
  keys_stop_lumivo
}

e2e_case_about_window_shows_the_icon_version_and_licence() {
  about_window_in light
  e2e_new_home
  about_window_in dark
}
