#include "platform/sdl/x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace korvane::x11 {
namespace {

// Long enough for a slow forwarded display, short of a user's patience.
constexpr int ConnectSeconds = 10;

// Composed before they can be needed: the handlers only write them out.
char noAnswerText[600], lostText[600];

void tell(const char* text) {
    std::size_t n = 0;
    while (text[n]) ++n;
    if (::write(STDERR_FILENO, text, n) < 0) return;
}

// No answer in time: libX11 would wait in its read for ever.
void onAlarm(int) {
    tell(noAnswerText);
    ::_exit(1);
}

// libX11 ends the process when a connection breaks; it does so with our message while the
// screen is being opened.
int onConnectionLost(Display*) {
    tell(lostText);
    ::_exit(1);
}

struct sigaction alarmBefore;
XIOErrorHandler connectionLostBefore = nullptr;

struct Watched {
    Window window = 0;
    Display* probe = nullptr;  // a connection of its own, to look the window up from inside an error
    void (*gone)() = nullptr;
    bool installed = false;
    XErrorHandler before = nullptr;
};

Watched& watched() {
    static Watched w;
    return w;
}

// The probe's request is served after the one that failed, so it sees the window as the
// server did then.
bool watchedWindowGone() {
    Watched& w = watched();
    XWindowAttributes attributes;
    return w.probe && w.window && !XGetWindowAttributes(w.probe, w.window, &attributes);
}

int onError(Display* display, XErrorEvent* e) {
    Watched& w = watched();
    if (display == w.probe) return 0;  // the lookup's own BadWindow
    // The server does not always name the window in these.
    const bool mayBeGone =
        e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code >= FirstExtensionError;
    if (mayBeGone && watchedWindowGone()) {
        if (w.gone) w.gone();
        std::fflush(nullptr);
        ::_exit(0);
    }
    return w.before ? w.before(display, e) : 0;
}

}  // namespace

ConnectionGuard::ConnectionGuard() {
    const char* display = std::getenv("DISPLAY");
    const std::string where = display && *display ? std::string(" (DISPLAY=") + display + ")" : "";
    std::snprintf(noAnswerText, sizeof noAnswerText,
                  "Error: Cannot open the screen: no answer from the display within %d s%s\n", ConnectSeconds,
                  where.c_str());
    std::snprintf(lostText, sizeof lostText, "Error: Cannot open the screen: the display closed the connection%s\n",
                  where.c_str());
    // A write to a closed connection is an error to read, not a death.
    ::signal(SIGPIPE, SIG_IGN);
    // SDL's own handlers would only queue a quit nobody reads while libX11 waits.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction onTime {};
    onTime.sa_handler = onAlarm;
    sigemptyset(&onTime.sa_mask);
    ::sigaction(SIGALRM, &onTime, &alarmBefore);
    itimerval bound{};
    bound.it_value.tv_sec = ConnectSeconds;
    ::setitimer(ITIMER_REAL, &bound, nullptr);
    connectionLostBefore = XSetIOErrorHandler(onConnectionLost);
}

ConnectionGuard::~ConnectionGuard() {
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &alarmBefore, nullptr);
    XSetIOErrorHandler(connectionLostBefore);
}

void watchWindow(SDL_Window* window, void (*gone)()) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Watched& w = watched();
    forgetWindow();
    w.probe = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!w.probe) return;  // errors end the process as before
    w.window = info.info.x11.window;
    w.gone = gone;
    if (!w.installed) w.before = XSetErrorHandler(onError);
    w.installed = true;
}

void forgetWindow() {
    Watched& w = watched();
    w.window = 0;
    if (w.probe) XCloseDisplay(w.probe);
    w.probe = nullptr;
}

}  // namespace korvane::x11
