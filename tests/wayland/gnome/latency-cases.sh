# The time from the desktop's shortcut to the overlay shown and hidden, as the shell shows it:
# shown once a frame of the shell has painted the overlay's first frame at full opacity and size
# (the shell eases a new window in), hidden once the shell has dropped its picture (after
# easing it out). The shortcut is the portal's Super+Alt+F where GNOME offers it (48 and later);
# before, a desktop shortcut that runs lumivo --toggle, which the program's settings page adds.

# Has the shell note, in the wall clock's microseconds, when each overlay is shown and hidden.
gn_watch_overlay() {
  gn_eval_true "(() => {
    if (globalThis.lumivoOverlayEvents)
      return true;
    const GLib = imports.gi.GLib;
    const events = globalThis.lumivoOverlayEvents = [];
    const note = (what) => events.push(what + ' ' + GLib.get_real_time());
    global.display.connect('window-created', (display, window) => {
      if (window.get_title() !== 'Lumivo')
        return;
      const actor = window.get_compositor_private();
      let framed = false;
      let painted = 0;
      const stopWatching = () => {
        if (painted)
          global.stage.disconnect(painted);
        painted = 0;
      };
      actor.connect('first-frame', () => { framed = true; });
      painted = global.stage.connect('after-paint', () => {
        if (!framed || actor.opacity !== 255 || actor.scale_x !== 1 || actor.scale_y !== 1)
          return;
        stopWatching();
        note('shown');
      });
      actor.connect('destroy', () => {
        stopWatching();
        note('hidden');
      });
    });
    return true;
  })()"
}
gn_collect_overlay_events() {
  gn_eval 'globalThis.lumivoOverlayEvents.join(";")' | tr -d '"' | tr ';' '\n' | sed '/^$/d' \
    >"$(lt_events_file)"
}

gn_latency_stop() {
  ds_stop_lumivo
  e2e_wait_until 10 ds_window_gone Lumivo
}
gn_press_shortcut() {
  if gn_has_portal_shortcuts; then
    ds_key super+alt+f
  else
    ds_run_lumivo --toggle
  fi
}

gn_case_hot_key_show_and_hide_times() {
  e2e_check "the shell notes the overlay's frames" gn_watch_overlay || return
  gn_has_portal_shortcuts || e2e_log "  GNOME $GN_SHELL_MAJOR: the shortcut runs lumivo --toggle"
  LT_COLLECT=gn_collect_overlay_events
  ds_watch_portal_shortcuts
  lt_measure gn_start_and_wait_for_overlay gn_latency_stop gn_press_shortcut
  ds_report_portal_share
  LT_COLLECT=true
}
