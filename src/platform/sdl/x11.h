// What the SDL backend does beside SDL on an X display: start-up that gives up on a server
// that does not answer or goes away, and a window destroyed under the program read as a
// close. Nothing here is needed, or done, on other video drivers.
#pragma once

#include <SDL.h>

namespace korvane::x11 {

// Around the connection to the display (SDL's video start-up): when the server does not
// answer within the bound, or the connection is lost, the process ends with status 1 and
// "Error: Cannot open the screen: ..." on standard error. SIGTERM and SIGINT end it at once
// meanwhile (their default actions; the program's own handlers come after). A closed
// connection never raises SIGPIPE.
class ConnectionGuard {
public:
    ConnectionGuard();
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;
};

// From now on an X error that the destruction of this window by someone else causes (the
// window looked up over a second connection) ends the process as a close does: `gone` runs,
// then the process ends with status 0. Returning from the error would leave the GL driver
// drawing into a window that is no more. Other errors end it as before.
void watchWindow(SDL_Window* window, void (*gone)());
// Before the program destroys the window itself.
void forgetWindow();

}  // namespace korvane::x11
