#pragma once

#include <xcb/xcb.h>

// Drags data from another program: moves the pointer to (x, y) and offers the pairs
// "TYPE" "DATA" to the drop-aware window under it through the X drag-and-drop protocol, as a
// file manager or a browser would. Prints "dropped" when the window took the drop and said it
// was finished, "refused" when it declined it; status 1 for a refusal, 2 when no window answers.
// A DATA of "@PATH" offers the bytes of that file (a picture, which no argument can hold).
int offerDrop(xcb_connection_t* c, int x, int y, int pairCount, char** pairs);
