#include "platform/X11RootPicture.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Rows asked for at once: a band of a wide screen's rows weighs a megabyte.
constexpr int kRowsPerRead = 128;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// The visual the screen's root window is shown with.
const xcb_visualtype_t* rootVisual(const xcb_screen_t& screen)
{
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem;
         xcb_depth_next(&depth)) {
        if (depth.data->depth != screen.root_depth)
            continue;
        for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
             xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == screen.root_visual)
                return visual.data;
        }
    }
    return nullptr;
}

// Whether the screen's pixels are QImage::Format_RGB32 as they come: 32 bits, least
// significant byte first, blue in the low byte and red in the third.
bool readsAsRgb32(const xcb_setup_t& setup, const xcb_screen_t& screen)
{
    if (setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen.root_depth != 24)
        return false;
    bool thirtyTwoBits = false;
    for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(&setup); format.rem;
         xcb_format_next(&format)) {
        if (format.data->depth == screen.root_depth)
            thirtyTwoBits = format.data->bits_per_pixel == 32;
    }
    const xcb_visualtype_t* visual = rootVisual(screen);
    return thirtyTwoBits && visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
        && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00
        && visual->blue_mask == 0xff;
}

// Copies a row of pixels, their unused top byte made opaque as Format_RGB32 has it: the
// server leaves it as it likes.
void copyOpaque(const uint8_t* from, uchar* to, int pixels)
{
    for (int x = 0; x < pixels; ++x) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, from + 4 * x, 4);
        pixel |= 0xff000000u;
        std::memcpy(to + 4 * x, &pixel, 4);
    }
}

} // namespace

std::optional<QImage> readRootPicture(xcb_connection_t* connection, const QRect& rect)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (screens.rem != 1 || !readsAsRgb32(*setup, *screens.data))
        return std::nullopt;
    const xcb_screen_t& screen = *screens.data;
    const QRect whole(0, 0, screen.width_in_pixels, screen.height_in_pixels);
    if (rect.isEmpty() || !whole.contains(rect))
        return std::nullopt;
    QImage picture(rect.size(), QImage::Format_RGB32);
    if (picture.isNull())
        return QImage();
    const auto rowBytes = std::size_t(rect.width()) * 4;
    for (int top = 0; top < rect.height(); top += kRowsPerRead) {
        const int rows = std::min(kRowsPerRead, rect.height() - top);
        const xcb_get_image_cookie_t cookie
            = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, int16_t(rect.x()),
                int16_t(rect.y() + top), uint16_t(rect.width()), uint16_t(rows), ~0u);
        xcb_generic_error_t* error = nullptr;
        const std::unique_ptr<xcb_get_image_reply_t, FreeReply> reply(
            xcb_get_image_reply(connection, cookie, &error));
        std::free(error);
        // Rows of 32-bit pixels need no padding: a row of the reply is one of the picture.
        if (!reply
            || std::size_t(xcb_get_image_data_length(reply.get())) < rowBytes * std::size_t(rows))
            return QImage();
        const uint8_t* data = xcb_get_image_data(reply.get());
        for (int row = 0; row < rows; ++row)
            copyOpaque(
                data + rowBytes * std::size_t(row), picture.scanLine(top + row), rect.width());
    }
    return picture;
}
