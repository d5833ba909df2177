/*
 * Plays a user at the keyboard and mouse over its own connection to the X server, using the XTEST
 * extension for input. A window is found by its title, then pointed at and focused, and the clicks
 * and keys that follow go wherever pointer and focus then are. Requests are only buffered by xcb,
 * so each public input step ends in a round trip that sends them and waits for the server to take
 * them.
 */
#include "XKeyboard.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace bench {
namespace {

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Replies from xcb are malloc'ed and belong to the caller. A failed request gives null, which the
// pointer holds without calling free.
template <typename Reply> Owned<Reply> Own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto reply = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : 0;
}

std::string Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    // The limit of 256 counts 32-bit units, so at most 1024 bytes of the value come back. An unset
    // property yields an empty string.
    const auto reply = Own(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

} // namespace

XKeyboard::XKeyboard() {
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0)
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return;
    root = screens.data->root;
    const auto version = Own(
        xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr));
    ready = version != nullptr;
}

// xcb_connect returns an object even when connecting fails, so disconnecting is right after an
// early return of the constructor too.
XKeyboard::~XKeyboard() {
    xcb_disconnect(connection);
}

// Looks at direct children of the root only and asks for the tree afresh every 50 ms, so a window
// that appears later is still found. Returns 0 on timeout; a timeout of 0 returns without looking
// once.
xcb_window_t XKeyboard::FindWindow(const std::string& title, int timeoutMs) {
    const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto tree =
            Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
        const int count = tree ? xcb_query_tree_children_length(tree.get()) : 0;
        const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
        for (int i = 0; i < count; ++i) {
            // A window may vanish after the tree was read; its reply is then null and it is
            // skipped.
            const auto attributes = Own(xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                Property(connection, children[i], netName) == title)
                return children[i];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool XKeyboard::PointAt(xcb_window_t window, int x, int y) {
    const auto place = Own(xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, window, root, static_cast<int16_t>(x),
                                  static_cast<int16_t>(y)),
        nullptr));
    if (!place)
        return false;
    // Fake motion takes root coordinates: with the window's origin at (100, 50), the point (10,
    // 20) becomes (110, 70). Focus then sends the buffered motion along.
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, place->dst_x,
                        place->dst_y, 0);
    Focus(window);
    return true;
}

void XKeyboard::Focus(xcb_window_t window) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    Sync();
}

void XKeyboard::Click() {
    Fake(XCB_BUTTON_PRESS, 1);
    Fake(XCB_BUTTON_RELEASE, 1);
    Sync();
}

std::chrono::steady_clock::time_point XKeyboard::Key(uint32_t keysym) {
    const xcb_keycode_t code = Keycode(keysym);
    // Taken after the keycode lookup, so that its round trip is not counted in a latency measured
    // from here.
    const auto pressed = std::chrono::steady_clock::now();
    Fake(XCB_KEY_PRESS, code);
    // Sends the press at once instead of leaving it buffered with the release.
    xcb_flush(connection);
    Fake(XCB_KEY_RELEASE, code);
    Sync();
    return pressed;
}

xcb_keycode_t XKeyboard::Keycode(uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t first = setup->min_keycode;
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    const auto mapping = Own(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, count), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    for (int key = 0; key < count; ++key)
        for (int column = 0; column < perKey; ++column)
            if (keysyms[key * perKey + column] == keysym)
                return static_cast<xcb_keycode_t>(first + key);
    return 0;
}

void XKeyboard::Fake(uint8_t type, uint8_t detail) {
    xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

// Waits until the server has taken every request sent so far.
void XKeyboard::Sync() {
    // The server handles a connection's requests in order, so this reply proves the earlier ones
    // done; its content is not needed.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace bench
