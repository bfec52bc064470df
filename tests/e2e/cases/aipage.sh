# End-to-end case of the AI page: the key entered on the settings page goes to a private keyring;
# "i>" in the palette shows the guidance; a prompt and Return send one request to a local fake
# service, whose slow answer streams in and ends in a rectangle on the board, undone by Ctrl+Z;
# Copy and the screenshot's expand button fill the clipboard.

# The rectangles saved on the boards (one board in these cases).
ai_rectangles() {
  cat "$E2E_CONFIG"/boards/*/state.json 2>/dev/null \
    | jq -s '[.[].annotations[] | select(.type == "rectangle")] | length'
}
ai_rectangles_are() { [ "$(ai_rectangles)" = "$1" ]; }

# A private session bus with an unlocked keyring daemon; the program is started on that bus.
ai_start_keyring() {
  local run_dir="$E2E_WORK/ai-run.$$"
  mkdir -p "$run_dir" && chmod 700 "$run_dir"
  local info
  info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || return 1
  AI_BUS=$(sed -n 1p <<<"$info")
  e2e_track "$(sed -n 2p <<<"$info")"
  HOME="$E2E_HOME" XDG_RUNTIME_DIR="$run_dir" DBUS_SESSION_BUS_ADDRESS="$AI_BUS" \
    gnome-keyring-daemon --foreground --unlock --components=secrets < <(printf 'e2e-password') \
    >>"$E2E_WORK/keyring.log" 2>&1 &
  e2e_track $!
  E2E_EXTRA_ENV=(DBUS_SESSION_BUS_ADDRESS="$AI_BUS")
  e2e_wait_until 10 env DBUS_SESSION_BUS_ADDRESS="$AI_BUS" dbus-send --session --print-reply \
    --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets
}

# The fake service, answering with the reply files given; requests in AI_REQUESTS.
ai_start_server() {
  AI_REQUESTS=$(mktemp -d "$E2E_WORK/ai-requests.XXXXXX")
  "$(dirname "$X11_TESTS")/e2e_fake_http_server" "$AI_REQUESTS.port" "$AI_REQUESTS" "$@" \
    >>"$E2E_WORK/fake-http-server.log" 2>&1 &
  AI_SERVER_PID=$!
  e2e_track "$AI_SERVER_PID"
  e2e_wait_until 10 test -s "$AI_REQUESTS.port" || return 1
  printf '[General]\nhasShownOnboardingV2=true\nAllowHttpLoopback=true\nAIEndpoint=http://127.0.0.1:%s/v1/messages\n' \
    "$(cat "$AI_REQUESTS.port")" >"$E2E_CONFIG/defaults.conf"
}

# ai_write_slow_answer FILE [DELAY_MS]: prose, then the annotation block with one rectangle, a
# chunk every DELAY_MS (700 unless given).
ai_write_slow_answer() {
  jq -n --argjson delay "${2:-700}" '
    def event: "data: " + tojson + "\n\n";
    def delta(t): {type: "content_block_delta", delta: {type: "text_delta", text: t}} | event;
    {status: 200, delayMs: $delay, chunks: [
      delta("I will draw a box around the window. "),
      delta("It frames the message.\n"),
      delta("ANNOTATION_JSON_START\n[{\"type\":\"rectangle\",\"x\":100,\"y\":120,\"width\":300,\"height\":160}]\nANNOTATION_JSON_END\n"),
      ({type: "message_stop"} | event)]}' >"$1"
}

ai_request() { jq -r '.body' "$AI_REQUESTS/request-1.json" 2>/dev/null; }
ai_block() { ai_request | jq -r ".messages[0].content[$1]$2" 2>/dev/null; }
ai_key_sent() { [ "$(jq -r '.headers["x-api-key"]' "$AI_REQUESTS/request-1.json")" = sk-e2e-key ]; }
ai_one_request() { [ "$(ls "$AI_REQUESTS"/request-*.json 2>/dev/null | wc -l)" = 1 ]; }
ai_block1_ends_with_prompt() { [[ "$(ai_block 0 .text)" == *"Draw a box" ]]; }
ai_block2_is_screen_png() {
  [ "$(ai_block 1 .source.media_type)" = image/png ] || return 1
  ai_block 1 .source.data | base64 -d >"$E2E_WORK/ai-sent.png" || return 1
  [ "$(identify -format '%wx%h' "$E2E_WORK/ai-sent.png")" = 1280x800 ]
}
ai_block3_names_xmessage() { ai_block 2 .text | grep -qi xmessage; }
ai_clipboard_is_answer() {
  local text
  text=$(xclip -selection clipboard -o 2>/dev/null; printf x)
  # The answer's line break after the block stays.
  [[ "$text" == "I will draw a box around the window."*$'\n\n[Annotation JSON generated and processed]\nx' ]]
}
ai_clipboard_image_size_is() {
  xclip -selection clipboard -t image/png -o >"$E2E_WORK/ai-clip.png" 2>/dev/null || return 1
  [ "$(identify -format '%wx%h' "$E2E_WORK/ai-clip.png" 2>/dev/null)" = "$1" ]
}

# Palette coordinates: the 600 x 700 panel sits centred, 50 above the middle of 1280 x 800.
ai_click() { xdotool mousemove "$1" "$2" click 1; }

e2e_case_aipage_prompt_streams_and_draws() {
  ai_write_slow_answer "$E2E_WORK/ai-slow.json"
  ai_start_server "$E2E_WORK/ai-slow.json" || { e2e_check "the fake service starts" false; return; }
  ai_start_keyring || { e2e_check "the keyring starts" false; return; }
  xmessage -geometry 400x120+700+500 "Hello from Xmessage" &
  e2e_track $!
  e2e_check "the overlay appears" keys_start_lumivo || return

  xdotool key ctrl+comma
  e2e_check "Ctrl+, shows the settings" e2e_wait_until 10 e2e_log_has "content: settings"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-settings"
  xdotool mousemove 640 400 click --repeat 10 --delay 20 5
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-settings-key"
  # The key row is the last of the page, scrolled to the bottom.
  ai_click 540 621
  xdotool type --delay 20 "sk-e2e-key"
  xdotool key Return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-key-saved"
  xdotool key Escape
  xdotool key ctrl+p
  e2e_wait_until 10 e2e_log_has "content: boardSelection"
  xdotool type --delay 40 "i>"
  e2e_check "i> shows the AI page" e2e_wait_until 10 e2e_log_has "content: ai"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-guidance"

  xdotool type --delay 20 "Draw a box"
  xdotool key Return
  e2e_check "Return sends one request" e2e_wait_until 15 test -s "$AI_REQUESTS/request-1.json"
  e2e_screenshot "$E2E_MODE-aipage-streaming"
  e2e_check "the key from the keyring is sent" ai_key_sent
  e2e_check "block 1 ends with the prompt" ai_block1_ends_with_prompt
  e2e_check "block 2 is a PNG of the screen" ai_block2_is_screen_png
  e2e_check "block 3 names Xmessage" ai_block3_names_xmessage
  e2e_check "the rectangle lands on the board" e2e_wait_until 15 ai_rectangles_are 1
  e2e_check "only one request was sent" ai_one_request
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-done"
  ai_click 878 441
  e2e_check "Copy puts the answer on the clipboard" e2e_wait_until 10 ai_clipboard_is_answer
  ai_click 620 218
  e2e_check "the expand button puts the screenshot on the clipboard" \
    e2e_wait_until 10 ai_clipboard_image_size_is 1280x800

  xdotool key Escape
  xdotool key ctrl+z
  e2e_check "Ctrl+Z removes the rectangle" e2e_wait_until 10 ai_rectangles_are 0
  keys_stop_lumivo
}

# An answer that sends one piece of text and then nothing more.
ai_write_stalled_answer() {
  jq -n '{status: 200, ending: "stall", chunks: [
    "data: " + ({type: "content_block_delta",
      delta: {type: "text_delta", text: "I will draw a box around the window."}} | tojson) + "\n\n"]}' >"$1"
}

# ai_prompt_sent REPLY.json...: starts the fake service with the replies (one for each request in
# turn), the keyring and the program, enters the key on the settings page, then sends "Draw a box"
# from the palette's AI page.
ai_prompt_sent() {
  ai_start_server "$@" || { e2e_check "the fake service starts" false; return 1; }
  ai_start_keyring || { e2e_check "the keyring starts" false; return 1; }
  e2e_check "the overlay appears" keys_start_lumivo || return 1
  ai_key_entered_and_prompt_sent
}

# With the program started: the key entered on the settings page, which is then closed.
ai_key_entered() {
  # The scroll below is judged done once the screen stops changing for a tenth of a second; the
  # work right after the board opens can hold the program that long, so it is let end first.
  e2e_wait_until 20 e2e_log_has "Longest main-thread block from the board's arrival"
  xdotool key ctrl+comma
  e2e_wait_until 10 e2e_log_has "content: settings"
  xdotool mousemove 640 400 click --repeat 10 --delay 20 5
  e2e_wait_screen_settled
  ai_click 540 621
  xdotool type --delay 20 "sk-e2e-key"
  xdotool key Return Escape
}

# With the program started: the key entered on the settings page, then "Draw a box" sent from
# the palette's AI page.
ai_key_entered_and_prompt_sent() {
  ai_key_entered
  xdotool key ctrl+p
  e2e_wait_until 10 e2e_log_has "content: boardSelection"
  xdotool type --delay 40 "i>Draw a box"
  xdotool key Return
  e2e_check "the request is sent" e2e_wait_until 15 test -s "$AI_REQUESTS/request-1.json"
}

e2e_case_aipage_cancel_and_unreachable_service() {
  ai_write_stalled_answer "$E2E_WORK/ai-stalled.json"
  ai_prompt_sent "$E2E_WORK/ai-stalled.json" || return
  ai_click 877 428
  e2e_check "Cancel stops the run" e2e_wait_until 10 e2e_log_has "AI operation cancelled"
  # The page keeps the text received, without Cancel, spinners or an error box.
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-cancelled"

  e2e_stop "$AI_SERVER_PID"
  xdotool key Return
  e2e_check "an unreachable service is an error" \
    e2e_wait_until 15 e2e_log_has "ERROR: API request failed: "
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-error"
  keys_stop_lumivo
}

e2e_case_aipage_shown_again_mid_stream_shows_the_run_to_its_end() {
  # A chunk every 1.5 s: the page is shown again long before the answer ends.
  ai_write_slow_answer "$E2E_WORK/ai-slower.json" 1500
  ai_prompt_sent "$E2E_WORK/ai-slower.json" || return

  # The palette hidden and shown again on the AI page while the answer streams.
  local mark
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_check "Escape hides the palette" e2e_wait_until 10 e2e_log_has_since "$mark" "Hiding command palette"
  xdotool key ctrl+p
  e2e_wait_until 10 e2e_log_has_since "$mark" "content: boardSelection"
  xdotool type --delay 40 "i>"
  e2e_check "i> shows the AI page again" e2e_wait_until 10 e2e_log_has_since "$mark" "content: ai"
  e2e_check "the answer is made into items after the page was shown again" \
    e2e_wait_until 20 e2e_log_has_since "$mark" "Creating 1 annotations"
  e2e_check "the rectangle lands on the board" e2e_wait_until 10 ai_rectangles_are 1
  e2e_check "the run was never cancelled" e2e_log_lacks 'AI operation cancelled'
  e2e_check "only one request was sent" ai_one_request
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-shown-again"
  keys_stop_lumivo
}

# Two answers that make nothing: text between the markers that is not JSON, and "data:" lines
# that cannot be read.
ai_write_malformed_answers() {
  jq -n '
    def event: "data: " + tojson + "\n\n";
    {status: 200, chunks: [
      ({type: "content_block_delta", delta: {type: "text_delta",
        text: "I will draw a box.\nANNOTATION_JSON_START\n[{type: rectangle, x: 100}]\nANNOTATION_JSON_END\n"}}
        | event),
      ({type: "message_stop"} | event)]}' >"$1"
  jq -n '
    def event: "data: " + tojson + "\n\n";
    {status: 200, chunks: [
      "data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"I will\n\n",
      "data: [1, 2\n\n",
      ({type: "message_stop"} | event)]}' >"$2"
}

ai_no_items_told() { e2e_log_has_at_least "$1" "ERROR: The answer held no annotations Lumivo could read"; }

# An answer from which nothing can be made is told as such, in red, and draws nothing.
e2e_case_aipage_an_answer_that_makes_nothing_is_told() {
  ai_write_malformed_answers "$E2E_WORK/ai-not-json.json" "$E2E_WORK/ai-bad-lines.json"
  ai_prompt_sent "$E2E_WORK/ai-not-json.json" "$E2E_WORK/ai-bad-lines.json" || return
  e2e_check "text between the markers that is not JSON is told as no annotations" \
    e2e_wait_until 15 ai_no_items_told 1
  e2e_check "nothing is drawn" ai_rectangles_are 0
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-no-items-not-json"
  xdotool key Return
  e2e_check "the prompt is sent again" e2e_wait_until 15 test -s "$AI_REQUESTS/request-2.json"
  e2e_check "data: lines that cannot be read are told as no annotations" \
    e2e_wait_until 15 ai_no_items_told 2
  e2e_check "still nothing is drawn" ai_rectangles_are 0
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-no-items-bad-lines"
  keys_stop_lumivo
}

# The items of a large board sent with a prompt make a long text; opening it under "View Details"
# leaves the overlay answering.
e2e_case_aipage_the_items_of_a_large_board_are_shown_without_holding_the_overlay() {
  e2e_check "the overlay appears with the focus" canvas_start || return
  xdotool key p
  canvas_drag 500 300 560 330 620 350 700 380
  e2e_check "a stroke is stored" e2e_wait_until 10 canvas_stored_kinds_are "pen" || return
  e2e_stop "$E2E_LUMIVO_PID"
  e2e_write_copies_of_stroke "$CANVAS_STATE" 3000 20
  # The waits of the second start read its own lines.
  E2E_LOG_BASE=$(e2e_log_mark)
  ai_write_slow_answer "$E2E_WORK/ai-slow.json" 100
  ai_prompt_sent "$E2E_WORK/ai-slow.json" || return
  e2e_check "the answer's rectangle lands on the board" \
    e2e_wait_until 60 e2e_log_has "Creating 1 annotations" || return
  # "Additional Context Sent to AI" opened, the page scrolled to "View Details", which opens.
  ai_click 370 399
  e2e_wait_screen_settled
  xdotool mousemove 640 500 click --repeat 5 --delay 30 5
  e2e_wait_screen_settled
  ai_click 384 451
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-large-board-details-open"
  local mark
  mark=$(e2e_log_mark)
  xdotool key Escape
  e2e_check "the overlay still answers: Escape hides the palette" \
    e2e_wait_until 20 e2e_log_has_since "$mark" "Hiding command palette"
  xdotool key ctrl+p
  e2e_wait_until 10 e2e_log_has_since "$mark" "content: boardSelection"
  xdotool type --delay 40 "i>"
  e2e_wait_until 10 e2e_log_has_since "$mark" "content: ai"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-large-board-details"
  keys_stop_lumivo
}

# The kinds of the items stored for the board, "" when it has none or no file yet.
ai_board_kinds_are() {
  [ "$(jq -r '[.annotations[].type] | join(" ")' "$(boards_state "$1")" 2>/dev/null)" = "$2" ]
}

# The items of an answer describe the screen of the board the prompt was sent from: an answer
# that ends while another board is open draws nothing there and says so; sent again from its
# own board, it is drawn there.
e2e_case_aipage_an_answer_is_drawn_only_on_the_board_it_was_asked_on() {
  ai_write_slow_answer "$E2E_WORK/ai-slower.json" 1500
  ai_start_server "$E2E_WORK/ai-slower.json" || { e2e_check "the fake service starts" false; return; }
  ai_start_keyring || { e2e_check "the keyring starts" false; return; }
  e2e_check "two boards, the new one open" boards_start_with_two || return
  ai_key_entered_and_prompt_sent || return
  xdotool key Escape alt+Left
  e2e_check "Alt+Left opens the first board while the answer streams" \
    e2e_wait_until 10 e2e_log_has "switch_to_previous_board"
  e2e_check "the answer's end says nothing was added" \
    e2e_wait_until 20 e2e_log_has "ERROR: The board the prompt was sent from is no longer open"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-answer-after-a-board-switch"
  xdotool key alt+Right
  e2e_wait_until 10 e2e_log_has "switch_to_next_board"
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+p
  e2e_wait_until 10 e2e_log_has_since "$mark" "content: boardSelection"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "i>Draw a box"
  xdotool key Return
  e2e_check "sent again from its board" e2e_wait_until 15 test -s "$AI_REQUESTS/request-2.json"
  e2e_check "its rectangle is drawn on the board it was asked on" \
    e2e_wait_until 20 ai_board_kinds_are "$BOARDS_NEW" "rectangle"
  e2e_check "the other board holds nothing" ai_board_kinds_are "$BOARDS_MAIN" ""
  keys_stop_lumivo
}

# The prompt (after "Generate annotations …" and a blank line) of the n-th request.
ai_prompt_of_request() {
  jq -r '.body' "$AI_REQUESTS/request-$1.json" 2>/dev/null \
    | jq -r '.messages[0].content[0].text' 2>/dev/null | sed -n '3,$p'
}

# A click on the page (Copy, the context's disclosure) leaves the keys to the search field: the
# next prompt typed goes into it, and Return sends that prompt, not the last one again.
e2e_case_aipage_a_prompt_typed_after_a_click_on_the_page_is_the_one_sent() {
  ai_write_slow_answer "$E2E_WORK/ai-quick.json" 100
  ai_prompt_sent "$E2E_WORK/ai-quick.json" || return
  e2e_check "the rectangle lands on the board" e2e_wait_until 15 ai_rectangles_are 1 || return
  e2e_wait_screen_settled
  ai_click 878 441
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "i>Draw a circle"
  xdotool key Return
  e2e_check "Return after Copy sends a request" \
    e2e_wait_until 15 test -s "$AI_REQUESTS/request-2.json" || return
  e2e_check "the prompt typed after Copy is the one sent" \
    test "$(ai_prompt_of_request 2)" = "Draw a circle"
  e2e_wait_until 15 ai_rectangles_are 2
  e2e_wait_screen_settled
  ai_click 370 399
  e2e_wait_screen_settled
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "i>Draw an arrow"
  xdotool key Return
  e2e_check "Return after opening the context sends a request" \
    e2e_wait_until 15 test -s "$AI_REQUESTS/request-3.json" || return
  e2e_check "the prompt typed after opening the context is the one sent" \
    test "$(ai_prompt_of_request 3)" = "Draw an arrow"
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-typed-after-a-click"
  keys_stop_lumivo
}

# The AI page opened by its command from the command page starts with an empty prompt: the words
# that found the command are not sent with the prompt typed next.
e2e_case_aipage_the_page_opened_by_its_command_sends_only_the_prompt_typed() {
  ai_write_slow_answer "$E2E_WORK/ai-quick.json" 100
  ai_start_server "$E2E_WORK/ai-quick.json" || { e2e_check "the fake service starts" false; return; }
  ai_start_keyring || { e2e_check "the keyring starts" false; return; }
  e2e_check "the overlay appears" keys_start_lumivo || return
  ai_key_entered
  xdotool key ctrl+p
  e2e_wait_until 10 e2e_log_has "content: boardSelection"
  xdotool type --delay 40 ">Generate Annotations"
  e2e_wait_until 10 e2e_log_has "content: commands"
  xdotool key Return
  e2e_check "the command shows the AI page" e2e_wait_until 10 e2e_log_has "content: ai" || return
  e2e_wait_screen_settled
  e2e_screenshot "$E2E_MODE-aipage-opened-by-its-command"
  xdotool type --delay 40 "Draw a box"
  xdotool key Return
  e2e_check "Return sends a request" \
    e2e_wait_until 15 test -s "$AI_REQUESTS/request-1.json" || return
  e2e_check "the prompt sent is the one typed on the page ($(ai_prompt_of_request 1))" \
    test "$(ai_prompt_of_request 1)" = "Draw a box"
  keys_stop_lumivo
}

# The red of the page's error texts and signs, counted over the page below its prompt.
ai_red_pixels_on_page() { e2e_pixels 350 140 580 420 | grep -ci '#FF3B30'; }
ai_failure_shown() { [ "$(ai_red_pixels_on_page)" -ge 30 ]; }

# ai_page_shown_again: Ctrl+P and "i>": the AI page shown again once the palette was closed.
ai_page_shown_again() {
  local mark
  mark=$(e2e_log_mark)
  xdotool key ctrl+p
  e2e_wait_until 10 e2e_log_has_since "$mark" "content: boardSelection"
  xdotool type --delay 40 "i>"
  e2e_wait_until 10 e2e_log_has_since "$mark" "content: ai"
  e2e_wait_screen_settled
}

e2e_case_aipage_a_failure_that_comes_while_the_palette_is_closed_is_shown_when_it_opens() {
  # Refused, the rate-limit answer ending 3 s after its headers; then an answer that comes once
  # another board is open.
  jq -n '{status: 429, delayMs: 1500, headers: ["Content-Type: application/json"], chunks: [
    "{\"type\":\"error\",", "\"error\":{\"type\":\"rate_limit_error\",",
    "\"message\":\"Rate limited\"}}"]}' >"$E2E_WORK/ai-429.json"
  ai_write_slow_answer "$E2E_WORK/ai-slower.json" 1500
  ai_prompt_sent "$E2E_WORK/ai-429.json" "$E2E_WORK/ai-slower.json" || return
  xdotool key Escape
  e2e_check "the request fails while the palette is closed" \
    e2e_wait_until 20 e2e_log_has "ERROR: API request failed: HTTP 429"
  ai_page_shown_again
  e2e_screenshot "$E2E_MODE-aipage-failed-while-closed"
  e2e_check "the page shown again says the request failed" ai_failure_shown
  xdotool key Escape
  ai_page_shown_again
  e2e_check "once read, the page starts afresh" test "$(ai_red_pixels_on_page)" -eq 0

  xdotool key Escape ctrl+n
  e2e_wait_until 10 bash -c "[ \$(jq length '$E2E_CONFIG/boards.json') = 2 ]"
  ai_page_shown_again
  xdotool type --delay 40 "Draw a box"
  xdotool key Return
  e2e_check "the second request is sent" \
    e2e_wait_until 15 test -s "$AI_REQUESTS/request-2.json"
  xdotool key Escape alt+Left
  e2e_check "its answer comes while another board is open" \
    e2e_wait_until 20 e2e_log_has "ERROR: The board the prompt was sent from"
  ai_page_shown_again
  e2e_screenshot "$E2E_MODE-aipage-board-left-while-closed"
  e2e_check "the page shown again says nothing was added" ai_failure_shown
  e2e_check "nothing was drawn" ai_rectangles_are 0
  keys_stop_lumivo
}

e2e_case_aipage_an_answer_that_stops_coming_is_told_as_a_time_out() {
  # One piece of text, then the connection held open without a byte more.
  ai_write_stalled_answer "$E2E_WORK/ai-stalled.json"
  ai_prompt_sent "$E2E_WORK/ai-stalled.json" || return
  xdotool key Escape
  e2e_check "the run ends after the service's silence, told as such" \
    e2e_wait_until 90 e2e_log_has "ERROR: API request failed: The service sent nothing for 60 s"
  e2e_check "not as a cancel the user never asked for" e2e_log_lacks "Operation canceled"
  ai_page_shown_again
  e2e_screenshot "$E2E_MODE-aipage-timed-out"
  keys_stop_lumivo
}
