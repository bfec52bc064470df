#pragma once

#include <QImage>
#include <QRect>

#include <optional>

struct xcb_connection_t;

// A rectangle of the X server's first screen, as its root window shows it (the windows on it
// included), read a band of rows at a time into the picture: asked for at once, the server's
// reply and its copy in the picture would each take the size of the screen. The rectangle is in
// the root window's pixels. Nothing when the screen is not one this reads (not 32-bit pixels of
// 8-bit red, green and blue, or more than one screen), or the rectangle leaves it; a null
// picture when the server gave none.
std::optional<QImage> readRootPicture(xcb_connection_t* connection, const QRect& rect);
