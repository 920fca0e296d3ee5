// The backend for people: a full-screen SDL window showing the front buffer, scaled
// from the fixed 1024 x 768 picture and letterboxed, with the desktop's video mode kept.
#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/internal.h"
#include "platform/common/last_words.h"
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "platform/sdl/x11.h"
#include "platform/text.h"

namespace korvane {
namespace {

static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RALT == 230, "SDL scancodes are HID usages");

struct Sdl {
    bool video = false;
    bool windowed = false;
    std::string failure;  // why the screen could not be had
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = ScreenWidth, height = ScreenHeight;
    bool closeRequested = false;
    // mouse: events in window coordinates as they came, then in screen pixels until read
    struct RawMouseEvent {
        int wx, wy;
        unsigned buttons;
        bool button;
    };
    std::vector<RawMouseEvent> raw;
    unsigned liveButtons = 0;
    detail::MouseEvents events;
    detail::MouseReadings mouse;
    // keyboard
    bool keys[256] = {};
    bool keysPressedSinceReading[256] = {};
    // sound
    bool audioTried = false;
    SDL_AudioDeviceID audio = 0;
    int audioRate = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool lost = false;  // the window was destroyed under the program: nothing more is shown or read
    // showing
    bool presentPending = false;
    std::chrono::steady_clock::time_point lastPresent{};
};

// Flips come in bursts (every lasting text is drawn into both buffers, a pointer move
// flips up to four times), and showing a frame costs milliseconds on a software renderer.
// A flip is shown at once when the last frame is older than this, otherwise at the next
// input reading, delay or clock reading that finds it due.
constexpr auto PresentInterval = std::chrono::milliseconds(8);

// The address space the screen (without GL), the pictures and the fonts need beyond what the
// process holds before opening it: about 20 MiB measured, with room to spare.
constexpr std::uint64_t ScreenAddressSpace = std::uint64_t(64) << 20;

Sdl& sdl() {
    static Sdl s;
    return s;
}

volatile std::sig_atomic_t terminationAsked = 0;
void onTermination(int) { terminationAsked = 1; }

// Once the screen is there, SIGTERM and SIGINT end the game as a close does (read by pump);
// a signal the program was started to ignore stays ignored.
void catchTermination() {
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
        struct sigaction on {};
        on.sa_handler = onTermination;
        sigemptyset(&on.sa_mask);
        on.sa_flags = SA_RESTART;
        ::sigaction(signal, &on, nullptr);
    }
}

void present() {
    Sdl& s = sdl();
    s.presentPending = false;
    if (!s.renderer || !s.texture || s.lost) return;
    s.lastPresent = std::chrono::steady_clock::now();
    SDL_UpdateTexture(s.texture, nullptr, detail::buffer(detail::frontIndex()), ScreenWidth * sizeof(Pixel));
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
}

void presentIfDue() {
    Sdl& s = sdl();
    if (s.presentPending && std::chrono::steady_clock::now() - s.lastPresent >= PresentInterval) present();
}

// The screen pixel under a window point, clamped to the screen.
void logicalFromWindow(int wx, int wy, int& x, int& y) {
    Sdl& s = sdl();
    float lx = static_cast<float>(wx), ly = static_cast<float>(wy);
    if (s.renderer) SDL_RenderWindowToLogical(s.renderer, wx, wy, &lx, &ly);
    x = std::clamp(static_cast<int>(std::floor(lx)), 0, s.width - 1);
    y = std::clamp(static_cast<int>(std::floor(ly)), 0, s.height - 1);
}

// SDL's button numbers (1 left, 2 middle, 3 right) as bits of a reading.
int buttonBit(int sdlButton) { return sdlButton == SDL_BUTTON_LEFT ? 0 : sdlButton == SDL_BUTTON_RIGHT ? 1 : 2; }

// Sees every mouse event in window coordinates, before the renderer rewrites them to its own,
// so that events and the placing of the pointer use one conversion. Added before any renderer
// exists, it runs ahead of the renderer's.
int watchMouse(void*, SDL_Event* e) {
    Sdl& s = sdl();
    switch (e->type) {
        case SDL_MOUSEMOTION: s.raw.push_back({e->motion.x, e->motion.y, s.liveButtons, false}); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e->button.button < 1 || e->button.button > 3) break;
            if (e->type == SDL_MOUSEBUTTONDOWN) s.liveButtons |= 1u << buttonBit(e->button.button);
            else s.liveButtons &= ~(1u << buttonBit(e->button.button));
            s.raw.push_back({e->button.x, e->button.y, s.liveButtons, true});
            break;
        default: break;
    }
    return 0;
}

// Drains SDL's queue: a closed window reads as ESC, an uncovered one is painted again, mouse
// events wait to be read.
void pump() {
    Sdl& s = sdl();
    if (terminationAsked) s.closeRequested = true;
    if (!s.video || s.lost) return;
    SDL_Event e;
    bool repaint = false;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) s.closeRequested = true;
        // A key tap shorter than the time between two readings still counts once.
        if (e.type == SDL_KEYDOWN)
            if (const int code = keyCodeFromUsbUsage(e.key.keysym.scancode)) s.keysPressedSinceReading[code] = true;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            repaint = true;
    }
    for (const Sdl::RawMouseEvent& r : s.raw) {
        detail::MouseSample after{0, 0, r.buttons};
        logicalFromWindow(r.wx, r.wy, after.x, after.y);
        s.events.add(after, r.button);
    }
    s.raw.clear();
    if (repaint) present();
}

// The window point whose screen pixel is (x, y): SDL's conversion rounds, so the points
// next to its answer are tried until the way back gives the same pixel.
void windowFromLogical(int x, int y, int& wx, int& wy) {
    Sdl& s = sdl();
    SDL_RenderLogicalToWindow(s.renderer, x + 0.5f, y + 0.5f, &wx, &wy);
    auto back = [&](int cx, int cy, int& lx, int& ly) {
        float fx = 0, fy = 0;
        SDL_RenderWindowToLogical(s.renderer, cx, cy, &fx, &fy);
        lx = static_cast<int>(std::floor(fx));
        ly = static_cast<int>(std::floor(fy));
    };
    const int baseX = wx, baseY = wy;
    for (int d : {0, 1, -1, 2, -2}) {
        int lx, ly;
        back(baseX + d, baseY, lx, ly);
        if (lx == x) {
            wx = baseX + d;
            break;
        }
    }
    for (int d : {0, 1, -1, 2, -2}) {
        int lx, ly;
        back(wx, baseY + d, lx, ly);
        if (ly == y) {
            wy = baseY + d;
            break;
        }
    }
}

std::uint64_t systemFreeMemory() {
    // What a program can have without swapping: the kernel's estimate of available memory.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t value = 0;
    std::string unit;
    while (meminfo >> key >> value >> unit)
        if (key == "MemAvailable:") return value * 1024;
    struct sysinfo info;
    if (::sysinfo(&info) == 0) return static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
    return 0;
}

// The address space a limit (ulimit -v) still leaves the process; the largest value without one.
std::uint64_t addressSpaceLeft() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    std::uint64_t pages = 0;
    std::ifstream statm("/proc/self/statm");
    if (!(statm >> pages)) return 0;
    const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

#if defined(__SANITIZE_ADDRESS__)
// Closing the display unloads libraries SDL opened (the GL driver among them) together with
// the globals that still point at their allocations; the leak check at exit would report
// those as lost in modules it cannot name, out of reach of any suppression. Kept loaded,
// their memory stays reachable and the check sees our own code as before.
void keepOpenedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* list) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(list)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void keepOpenedLibraries() {}
#endif

}  // namespace

// ---- Start-up and end ----------------------------------------------------------------

bool initSprite() {
    Sdl& s = sdl();
    if (s.video) return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the click that brings the window back counts
    {
        const x11::ConnectionGuard guard;
        s.video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (s.video) SDL_AddEventWatch(watchMouse, nullptr);
    else s.failure = SDL_GetError();
    // With no display SDL falls back to a driver that shows nothing; that is no screen,
    // unless someone asked for it by name.
    if (s.video && !SDL_getenv("SDL_VIDEODRIVER")) {
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        if (driver == "offscreen" || driver == "dummy") {
            SDL_DelEventWatch(watchMouse, nullptr);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            s.video = false;
            s.failure = "no display";
        }
    }
    if (!s.video) {
        // Name what the user can check: the display variables SDL reads.
        const char* x = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        if ((!x || !*x) && (!wayland || !*wayland)) s.failure = "no display (DISPLAY is not set)";
        else if (x && *x) s.failure += std::string(" (cannot connect to DISPLAY=") + x + ")";
    }
    if (s.video) catchTermination();
    return s.video;
}

std::string screenFailure() { return sdl().failure; }

void useWindow(bool windowed) { sdl().windowed = windowed; }

bool initKeyboard() { return sdl().video; }
bool initMouse() { return sdl().video; }

bool openScreen(int width, int height, int, std::string_view title) {
    Sdl& s = sdl();
    if (!initSprite()) return false;
    if (addressSpaceLeft() < ScreenAddressSpace) {  // better refused than a crash in the driver
        s.failure = "too little address space left (ulimit -v)";
        return false;
    }
    if (s.window) closeScreen();
    s.width = std::clamp(width, 1, ScreenWidth);
    s.height = std::clamp(height, 1, ScreenHeight);
    const std::string name = utf8FromWindows1252(title);
    // Created at the desktop's size and place: without a window manager to honour the
    // full-screen request, the window would otherwise stay at its asked-for size.
    SDL_Rect desktop{0, 0, s.width, s.height};
    if (SDL_GetDisplayBounds(0, &desktop) != 0) desktop = {0, 0, s.width, s.height};
    if (s.windowed) {
        // The screen at its own size where the desktop has room for it with a frame,
        // otherwise scaled down to fit; the user may resize it.
        SDL_Rect usable = desktop;
        SDL_GetDisplayUsableBounds(0, &usable);
        const double scale = std::min({1.0, 0.9 * usable.w / s.width, 0.9 * usable.h / s.height});
        s.window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, int(s.width * scale)), std::max(1, int(s.height * scale)),
                                    SDL_WINDOW_RESIZABLE);
        if (s.window) SDL_SetWindowMinimumSize(s.window, s.width / 4, s.height / 4);
    } else {
        s.window = SDL_CreateWindow(name.c_str(), desktop.x, desktop.y, desktop.w, desktop.h,
                                    SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    }
    if (!s.window) {
        s.failure = SDL_GetError();
        return false;
    }
    // Under an address-space limit the GL drivers are left out: they take address space by
    // the gigabyte (a thread and heap per core) and crash when they cannot have it.
    if (addressSpaceLeft() == UINT64_MAX) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
    else SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the software renderer's surface, too
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (s.renderer)
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                      ScreenHeight);
    if (!s.renderer || !s.texture) {
        s.failure = SDL_GetError();
        closeScreen();
        return false;
    }
    SDL_RenderSetLogicalSize(s.renderer, s.width, s.height);
    x11::watchWindow(s.window, [] {
        sdl().lost = true;
        detail::sayLastWords();
    });
    SDL_ShowCursor(SDL_DISABLE);  // the program draws its own pointer
    // Full screen keeps the pointer on the board; a window lets it go to the rest of the desktop.
    SDL_SetWindowGrab(s.window, s.windowed ? SDL_FALSE : SDL_TRUE);
    // Take the keyboard at once, also where no window manager hands it over.
    SDL_RaiseWindow(s.window);
    SDL_SetWindowInputFocus(s.window);
    detail::openBuffers();
    s.closeRequested = false;
    present();
    pump();
    // Readings start from where the pointer is now.
    int wx = 0, wy = 0;
    const Uint32 held = SDL_GetMouseState(&wx, &wy);
    s.liveButtons = 0;
    for (int b : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT})
        if (held & SDL_BUTTON(b)) s.liveButtons |= 1u << buttonBit(b);
    s.events.clear();
    detail::MouseSample now{0, 0, s.liveButtons};
    logicalFromWindow(wx, wy, now.x, now.y);
    s.mouse.startAt(now);
    return true;
}

void closeScreen() {
    Sdl& s = sdl();
    keepOpenedLibraries();
    if (s.window) SDL_SetWindowGrab(s.window, SDL_FALSE);
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    x11::forgetWindow();
    if (s.window) SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    detail::closeBuffers();
}

void shutdownPlatform() {
    Sdl& s = sdl();
    closeScreen();
    if (s.audio) SDL_CloseAudioDevice(s.audio);
    s.audio = 0;
    detail::releaseCommon();
}

[[noreturn]] void exitProcess(int code) {
    keepOpenedLibraries();
    SDL_Quit();
    std::fflush(nullptr);
    std::exit(code);
}

void showMessageBox(std::string_view caption, std::string_view text) {
    const std::string c = utf8FromWindows1252(caption), t = utf8FromWindows1252(text);
    // On standard error as well: without a display no box can show.
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    Sdl& s = sdl();
    // Without a connection to the display there is nothing to show a box on, and trying again
    // could wait for a server that does not answer.
    if (!s.video) return;
    if (s.window) SDL_SetWindowGrab(s.window, SDL_FALSE);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(), s.window);
    if (s.window && !s.windowed) SDL_SetWindowGrab(s.window, SDL_TRUE);
}

void flipBuffers(int) {
    detail::swapBuffers();
    sdl().presentPending = true;
    presentIfDue();
    pump();
}

// ---- Mouse and keyboard --------------------------------------------------------------

bool examineMouse() {
    Sdl& s = sdl();
    presentIfDue();
    pump();
    s.mouse.take(s.events.read(s.mouse.last()));
    return s.video;
}

const detail::MouseReadings& detail::mouseReadings() { return sdl().mouse; }

void setMousePosition(int x, int y) {
    Sdl& s = sdl();
    x = std::clamp(x, 0, s.width - 1);
    y = std::clamp(y, 0, s.height - 1);
    pump();  // what happened before the pointer is moved
    if (s.window && !s.lost) {
        int wx = x, wy = y;
        if (s.renderer) windowFromLogical(x, y, wx, wy);
        SDL_WarpMouseInWindow(s.window, wx, wy);
        // The warp waits for the X server, whose motion events from before it (and the
        // warp's own) have come in by then.
        pump();
    }
    s.events.placed(x, y);
    s.mouse.placed(x, y);
}

bool quitRequested() {
    pump();
    return sdl().closeRequested;
}

bool examineKeyboard() {
    Sdl& s = sdl();
    presentIfDue();
    pump();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    std::copy(std::begin(s.keysPressedSinceReading), std::end(s.keysPressedSinceReading), std::begin(s.keys));
    std::fill(std::begin(s.keysPressedSinceReading), std::end(s.keysPressedSinceReading), false);
    for (int usage = 0; usage < count; ++usage)
        if (state[usage])
            if (const int code = keyCodeFromUsbUsage(usage)) s.keys[code] = true;
    if (s.closeRequested) s.keys[KeyEscape] = true;
    return s.video;
}

bool keyDown(int keyCode) { return keyCode >= 0 && keyCode < 256 && sdl().keys[keyCode]; }

// ---- Time, memory, sound -------------------------------------------------------------

std::uint32_t elapsedMilliseconds() {
    if (sdl().presentPending) presentIfDue();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sdl().start).count();
    return static_cast<std::uint32_t>(ms);
}

LocalTime localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    return {t.tm_hour, t.tm_min, t.tm_sec};
}

void delay(std::uint32_t milliseconds) {
    presentIfDue();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    presentIfDue();
    pump();
}

std::uint64_t freeMemory() {
    // Under an address-space limit the table must leave room for the screen, whose drivers
    // do not survive running out of it.
    const std::uint64_t left = addressSpaceLeft(), reserve = ScreenAddressSpace;
    return std::min(systemFreeMemory(), left > reserve ? left - reserve : 0);
}

void Beep(std::uint32_t frequency, std::uint32_t durationMs) {
    Sdl& s = sdl();
    if (!s.audioTried) {
        s.audioTried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{}, have{};
            want.freq = 44100;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 1024;
            s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (s.audio) {
                s.audioRate = have.freq;
                SDL_PauseAudioDevice(s.audio, 0);
            }
        }
    }
    if (!s.audio || frequency == 0 || durationMs == 0) return;
    durationMs = std::min<std::uint32_t>(durationMs, 5000);
    // Tones queue behind each other; more than two seconds waiting means they are piling up.
    if (SDL_GetQueuedAudioSize(s.audio) > static_cast<Uint32>(s.audioRate) * 2 * sizeof(Sint16))
        SDL_ClearQueuedAudio(s.audio);
    const int n = static_cast<int>(static_cast<std::uint64_t>(s.audioRate) * durationMs / 1000);
    const int ramp = std::max(1, std::min(n / 2, s.audioRate / 200));  // 5 ms in and out: no clicks
    std::vector<Sint16> samples(static_cast<std::size_t>(n));
    const double step = 2.0 * M_PI * frequency / s.audioRate;
    for (int i = 0; i < n; ++i) {
        const double envelope = std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(n - 1 - i) / ramp});
        samples[static_cast<std::size_t>(i)] = static_cast<Sint16>(8000.0 * envelope * std::sin(step * i));
    }
    SDL_QueueAudio(s.audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
}

}  // namespace korvane
