/*
 * Plays the source side of an X drag, with a target window in some other program. offerDrop
 * gathers the offered types and bytes, moves the pointer, claims the drag selection for a small
 * window of its own, then sends enter, position and drop to the target in that order. The target
 * reads the data through the selection, so awaitMessage serves such requests while it waits for
 * the status or finished message. Everything runs on the one connection passed in, and each
 * waiting loop takes events off its queue and drops those it has no use for.
 */
#include "XdndSource.h"

#include <xcb/xtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t protocolVersion = 5;
// The limit holds for each wait, not for the whole drag: ten refusals that each come just in time
// could take nearly 50 seconds.
constexpr auto answerTime = std::chrono::seconds(5);
constexpr int positionAttempts = 10;

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE here means the
    // request failed. The reply belongs to the caller and has to be freed.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

struct Atoms {
    explicit Atoms(xcb_connection_t* c)
        : aware(atomNamed(c, "XdndAware"))
        , selection(atomNamed(c, "XdndSelection"))
        , typeList(atomNamed(c, "XdndTypeList"))
        , enter(atomNamed(c, "XdndEnter"))
        , position(atomNamed(c, "XdndPosition"))
        , status(atomNamed(c, "XdndStatus"))
        , leave(atomNamed(c, "XdndLeave"))
        , drop(atomNamed(c, "XdndDrop"))
        , finished(atomNamed(c, "XdndFinished"))
        , actionCopy(atomNamed(c, "XdndActionCopy"))
        , targets(atomNamed(c, "TARGETS"))
    {
    }
    xcb_atom_t aware, selection, typeList, enter, position, status, leave, drop, finished,
        actionCopy, targets;
};

// What is dragged: each type with its bytes.
struct Offer {
    // Both lists run in parallel: bytes[i] is the data of types[i], so they must grow together.
    std::vector<xcb_atom_t> types;
    std::vector<std::string> bytes;
};

bool isDropAware(xcb_connection_t* c, xcb_window_t window, const Atoms& atoms)
{
    // One 32-bit item is enough, since only the property's presence counts. A property of another
    // type than ATOM comes back with no items and counts as absent.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atoms.aware, XCB_ATOM_ATOM, 0, 1), nullptr);
    const bool aware = reply && reply->value_len > 0;
    std::free(reply);
    return aware;
}

// The top-most drop-aware window under the pointer, looked for through the window manager's
// frames.
xcb_window_t dropAwareWindowUnderPointer(xcb_connection_t* c, xcb_window_t root, const Atoms& atoms)
{
    // Each turn asks for the child of the current window that holds the pointer and goes one level
    // down. The root itself is not tested, and a failed reply ends the search like a missing
    // child.
    xcb_window_t window = root;
    for (;;) {
        xcb_query_pointer_reply_t* reply
            = xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr);
        const xcb_window_t child = reply ? reply->child : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        if (child == XCB_WINDOW_NONE)
            return XCB_WINDOW_NONE;
        if (isDropAware(c, child, atoms))
            return child;
        window = child;
    }
}

void sendMessage(xcb_connection_t* c, xcb_window_t target, xcb_atom_t type,
    const std::array<uint32_t, 5>& data)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = type;
    std::memcpy(message.data.data32, data.data(), sizeof message.data.data32);
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

// Hands the dragged bytes of the asked type to the window that asked, as the selection's owner.
void answerRequest(xcb_connection_t* c, const xcb_selection_request_event_t& request,
    const Offer& offer, const Atoms& atoms)
{
    // Older requestors may name no property; by convention the target's name then serves as the
    // property.
    xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    size_t index = 0;
    // Ends at the list's size when the type is not offered; of two equal types the first wins.
    while (index < offer.types.size() && offer.types[index] != request.target)
        ++index;
    if (request.target == atoms.targets) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
            32, uint32_t(offer.types.size()), offer.types.data());
    } else if (index < offer.types.size()) {
        const std::string& bytes = offer.bytes[index];
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target,
            8, uint32_t(bytes.size()), bytes.data());
    } else {
        // A refusal is still announced, with no property, so that the requestor does not go on
        // waiting.
        property = XCB_ATOM_NONE;
    }
    xcb_selection_notify_event_t notify {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    // Has to follow the property change: the requestor reads the property as soon as this arrives.
    xcb_send_event(
        c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

// Waits for the drop target's message of the given type, answering its requests for the data
// meanwhile; nothing when it does not come in time.
std::optional<xcb_client_message_event_t> awaitMessage(
    xcb_connection_t* c, xcb_atom_t type, const Offer& offer, const Atoms& atoms)
{
    const auto deadline = std::chrono::steady_clock::now() + answerTime;
    while (std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            std::optional<xcb_client_message_event_t> message;
            // The top bit marks events sent by another client, as the target's messages are: 161 &
            // 0x7f gives 33, XCB_CLIENT_MESSAGE.
            const uint8_t kind = event->response_type & 0x7f;
            if (kind == XCB_SELECTION_REQUEST)
                answerRequest(c, *reinterpret_cast<xcb_selection_request_event_t*>(event), offer,
                    atoms);
            else if (kind == XCB_CLIENT_MESSAGE
                && reinterpret_cast<xcb_client_message_event_t*>(event)->type == type)
                message = *reinterpret_cast<xcb_client_message_event_t*>(event);
            std::free(event);
            if (message)
                return message;
        }
        // Sleeps until the server sends something, but 5 ms at most, so that the deadline is
        // looked at again.
        pollfd descriptor { xcb_get_file_descriptor(c), POLLIN, 0 };
        poll(&descriptor, 1, 5);
    }
    return std::nullopt;
}

// A server time stamp, read from the change of a property of our own window.
xcb_timestamp_t stampedTypeList(xcb_connection_t* c, xcb_window_t source, const Offer& offer,
    const Atoms& atoms)
{
    // Even an unchanged value raises a property event, provided the source window already selects
    // property changes; without that the loop below would wait forever.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, source, atoms.typeList, XCB_ATOM_ATOM, 32,
        uint32_t(offer.types.size()), offer.types.data());
    xcb_flush(c);
    for (;;) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        // Null means the connection broke.
        if (!event)
            return XCB_CURRENT_TIME;
        const bool stamped = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time
            = stamped ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
        std::free(event);
        if (stamped)
            return time;
    }
}

// The whole content of a file, for data that cannot stand in an argument (a picture).
std::optional<std::string> fileBytes(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, read);
    // A read of 0 bytes means either the end or an error; only the stream can tell, so it is asked
    // before it is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

} // namespace

int offerDrop(xcb_connection_t* c, int x, int y, int pairCount, char** pairs)
{
    // Three pairs is the limit because the enter message has room for three types.
    if (pairCount < 2 || pairCount % 2 != 0 || pairCount > 6) {
        std::fputs("offer-drop wants one to three TYPE DATA pairs\n", stderr);
        return 2;
    }
    const Atoms atoms(c);
    Offer offer;
    for (int i = 0; i < pairCount; i += 2) {
        offer.types.push_back(atomNamed(c, pairs[i]));
        if (pairs[i + 1][0] != '@') {
            offer.bytes.emplace_back(pairs[i + 1]);
            continue;
        }
        std::optional<std::string> bytes = fileBytes(pairs[i + 1] + 1);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", pairs[i + 1] + 1);
            return 2;
        }
        offer.bytes.push_back(std::move(*bytes));
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Requests on one connection are carried out in order, so the later pointer query sees the new
    // place.
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(x), int16_t(y), 0);

    // Never mapped, so it cannot lie under the pointer; it owns the selection and receives the
    // target's answers.
    const xcb_window_t source = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, root, -10, -10, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const xcb_timestamp_t time = stampedTypeList(c, source, offer, atoms);
    // Ownership comes before the enter message, as the target may ask for data from then on.
    xcb_set_selection_owner(c, source, atoms.selection, time);

    const xcb_window_t target = dropAwareWindowUnderPointer(c, root, atoms);
    if (target == XCB_WINDOW_NONE) {
        std::fputs("no drop-aware window under the pointer\n", stderr);
        return 2;
    }
    // The version fills the top byte, 5 << 24 being 0x05000000. The lowest bit stays clear to say
    // that there are no more than three types, and unused places stay 0, no atom.
    std::array<uint32_t, 5> enter { source, protocolVersion << 24, 0, 0, 0 };
    for (size_t i = 0; i < offer.types.size(); ++i)
        enter[2 + i] = offer.types[i];
    sendMessage(c, target, atoms.enter, enter);
    // A moving drag tells its position again and again: a window that declines the first may
    // take a later one, as it would under a real drag.
    std::optional<xcb_client_message_event_t> status;
    for (int attempt = 0; attempt < positionAttempts; ++attempt) {
        // x takes the upper half and y the lower: (300, 200) becomes 0x012C00C8. The mask keeps a
        // negative y from spilling into x.
        sendMessage(c, target, atoms.position,
            { source, 0, uint32_t(x) << 16 | uint32_t(y & 0xffff), time, atoms.actionCopy });
        status = awaitMessage(c, atoms.status, offer, atoms);
        // Bit 0 of the second word says whether the target would take the drop. Silence ends the
        // attempts at once; only a refusal is tried again.
        if (!status || (status->data.data32[1] & 1) != 0)
            break;
    }
    if (!status) {
        std::fputs("the window did not answer the drag\n", stderr);
        return 2;
    }
    if ((status->data.data32[1] & 1) == 0) {
        // Tells the target that the drag is over, so that it does not wait for a drop.
        sendMessage(c, target, atoms.leave, { source, 0, 0, 0, 0 });
        std::puts("refused");
        return 1;
    }
    sendMessage(c, target, atoms.drop, { source, 0, time, 0, 0 });
    // A target that fetches the bytes only after the drop is served during this wait.
    if (!awaitMessage(c, atoms.finished, offer, atoms)) {
        std::fputs("the window did not finish the drop\n", stderr);
        return 2;
    }
    std::puts("dropped");
    return 0;
}
