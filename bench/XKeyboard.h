// A user's keyboard and mouse on the X server of DISPLAY, through the server's test extension:
// the events reach the programs exactly as a real key's or mouse's do.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace bench {

class XKeyboard {
public:
    XKeyboard();
    ~XKeyboard();
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    bool Ready() const { return ready; }
    // The mapped top-level window of that title, waited for up to `timeoutMs`; 0 if none came.
    xcb_window_t FindWindow(const std::string& title, int timeoutMs);
    // Puts the pointer at that point of the window, and gives the window the keyboard.
    bool PointAt(xcb_window_t window, int x, int y);
    // Gives the window the keyboard, as a click on it would with no window manager.
    void Focus(xcb_window_t window);
    // A click of the first button where the pointer is.
    void Click();
    // Presses the key of that keysym and lets it go; gives the moment the press was sent.
    std::chrono::steady_clock::time_point Key(uint32_t keysym);

private:
    xcb_keycode_t Keycode(uint32_t keysym) const;
    void Fake(uint8_t type, uint8_t detail);
    void Sync();

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    bool ready = false;
};

} // namespace bench
