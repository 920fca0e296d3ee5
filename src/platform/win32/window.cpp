// The Windows backend: a window on the desktop that shows the front buffer's DIB section
// with GDI, full screen by default (scaled from the fixed 1024 x 768 picture and letterboxed,
// the desktop's video mode kept), mouse and keys from the window's messages.
#include "platform/win32/gdi.h"

#include <mmsystem.h>
#include <windowsx.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/common/internal.h"
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace korvane {
namespace {

constexpr wchar_t WindowClass[] = L"KorvaneScreen";

struct Win {
    bool ready = false;
    bool windowed = false;
    std::string failure;  // why the screen could not be had
    HWND window = nullptr;
    int width = ScreenWidth, height = ScreenHeight;
    // where the picture stands in the client area
    int clientW = ScreenWidth, clientH = ScreenHeight;
    int viewX = 0, viewY = 0, viewW = ScreenWidth, viewH = ScreenHeight;
    bool closeRequested = false;
    // mouse: events in screen pixels until read
    unsigned liveButtons = 0;
    detail::MouseEvents events;
    detail::MouseReadings mouse;
    // keyboard
    bool held[256] = {};
    bool keys[256] = {};
    bool keysPressedSinceReading[256] = {};
    // time
    LARGE_INTEGER frequency{}, start{};
    bool timerPeriodSet = false;
    // showing
    bool presentPending = false;
    std::uint32_t lastPresent = 0;
};

// Flips come in bursts (every lasting text is drawn into both buffers, a pointer move flips up
// to four times); a flip is shown at once when the last frame is older than this, otherwise at
// the next input reading, delay or clock reading that finds it due.
constexpr std::uint32_t PresentIntervalMs = 8;

// Address space the screen, pictures and fonts need beside the table.
constexpr std::uint64_t ScreenAddressSpace = std::uint64_t(64) << 20;

Win& win() {
    static Win w;
    return w;
}

std::wstring wideFromWindows1252(std::string_view text) {
    std::wstring out;
    for (unsigned char byte : text) out.push_back(static_cast<wchar_t>(unicodeFromWindows1252(byte)));
    return out;
}

void placeView() {
    Win& w = win();
    RECT r{};
    if (w.window && GetClientRect(w.window, &r)) {
        w.clientW = std::max<int>(1, r.right - r.left);
        w.clientH = std::max<int>(1, r.bottom - r.top);
    }
    // The largest picture of the screen's proportions that fits, centred.
    if (static_cast<long long>(w.clientW) * w.height <= static_cast<long long>(w.clientH) * w.width) {
        w.viewW = w.clientW;
        w.viewH = std::max(1, static_cast<int>(static_cast<long long>(w.clientW) * w.height / w.width));
    } else {
        w.viewH = w.clientH;
        w.viewW = std::max(1, static_cast<int>(static_cast<long long>(w.clientH) * w.width / w.height));
    }
    w.viewX = (w.clientW - w.viewW) / 2;
    w.viewY = (w.clientH - w.viewH) / 2;
}

void paint(HDC dc) {
    Win& w = win();
    HDC source = detail::bufferDc(detail::frontIndex());
    if (!source) return;
    GdiFlush();
    if (w.viewW == w.width && w.viewH == w.height) {
        BitBlt(dc, w.viewX, w.viewY, w.width, w.height, source, 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, w.viewX, w.viewY, w.viewW, w.viewH, source, 0, 0, w.width, w.height, SRCCOPY);
    }
    // The bars beside or above and below the picture.
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[4] = {{0, 0, w.clientW, w.viewY},
                          {0, w.viewY + w.viewH, w.clientW, w.clientH},
                          {0, w.viewY, w.viewX, w.viewY + w.viewH},
                          {w.viewX + w.viewW, w.viewY, w.clientW, w.viewY + w.viewH}};
    for (const RECT& r : bars)
        if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, black);
}

std::uint32_t nowMs() {
    Win& w = win();
    if (!w.frequency.QuadPart) {
        QueryPerformanceFrequency(&w.frequency);
        QueryPerformanceCounter(&w.start);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const unsigned long long ticks = static_cast<unsigned long long>(now.QuadPart - w.start.QuadPart);
    const unsigned long long f = static_cast<unsigned long long>(w.frequency.QuadPart);
    return static_cast<std::uint32_t>(ticks / f * 1000 + ticks % f * 1000 / f);
}

void present() {
    Win& w = win();
    w.presentPending = false;
    if (!w.window) return;
    w.lastPresent = nowMs();
    HDC dc = GetDC(w.window);
    if (!dc) return;
    paint(dc);
    ReleaseDC(w.window, dc);
}

void presentIfDue() {
    Win& w = win();
    if (w.presentPending && nowMs() - w.lastPresent >= PresentIntervalMs) present();
}

// The screen pixel under a client point, clamped to the screen.
void logicalFromClient(int cx, int cy, int& x, int& y) {
    const Win& w = win();
    const long long lx = (static_cast<long long>(cx) - w.viewX) * w.width;
    const long long ly = (static_cast<long long>(cy) - w.viewY) * w.height;
    // Floor division: points left of or above the picture are negative.
    auto floorDiv = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    x = static_cast<int>(std::clamp<long long>(floorDiv(lx, w.viewW), 0, w.width - 1));
    y = static_cast<int>(std::clamp<long long>(floorDiv(ly, w.viewH), 0, w.height - 1));
}

// The first client point whose screen pixel is (x, y).
void clientFromLogical(int x, int y, int& cx, int& cy) {
    const Win& w = win();
    cx = w.viewX + static_cast<int>((static_cast<long long>(x) * w.viewW + w.width - 1) / w.width);
    cy = w.viewY + static_cast<int>((static_cast<long long>(y) * w.viewH + w.height - 1) / w.height);
}

// The DirectInput code of a key message: the keyboard's scan code, 0x80 added for the keys
// of the extended set (right Alt, the cursor block, keypad Enter and /).
int keyCodeOf(WPARAM virtualKey, LPARAM info) {
    // The two keys Windows numbers the other way round.
    if (virtualKey == VK_NUMLOCK) return 0x45;
    if (virtualKey == VK_PAUSE) return 0xC5;
    int scan = static_cast<int>((info >> 16) & 0xFF);
    if (scan == 0) scan = static_cast<int>(MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC));
    if (info & (1 << 24)) scan |= 0x80;
    return scan & 0xFF;
}

void mouseEvent(LPARAM position, bool button) {
    Win& w = win();
    detail::MouseSample after{0, 0, w.liveButtons};
    logicalFromClient(GET_X_LPARAM(position), GET_Y_LPARAM(position), after.x, after.y);
    w.events.add(after, button);
}

void button(HWND window, LPARAM position, int bit, bool down) {
    Win& w = win();
    const unsigned was = w.liveButtons;
    if (down) w.liveButtons |= 1u << bit;
    else w.liveButtons &= ~(1u << bit);
    if (w.liveButtons == was) return;
    // A drag that leaves the window still ends where the button comes up.
    if (!was && w.liveButtons) SetCapture(window);
    mouseEvent(position, true);
    if (was && !w.liveButtons && GetCapture() == window) ReleaseCapture();
}

// Full screen keeps the pointer on the picture while the window is active.
void confinePointer(bool on) {
    Win& w = win();
    RECT r{};
    if (on && w.window && !w.windowed && GetWindowRect(w.window, &r)) ClipCursor(&r);
    else ClipCursor(nullptr);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win& w = win();
    switch (message) {
        case WM_CLOSE: w.closeRequested = true; return 0;
        case WM_ERASEBKGND: return 1;  // every pixel is painted
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            if (dc) paint(dc);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_SIZE:
            placeView();
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_GETMINMAXINFO: {
            if (!w.windowed) break;
            RECT r{0, 0, w.width / 4, w.height / 4};
            AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = r.right - r.left;
            info->ptMinTrackSize.y = r.bottom - r.top;
            return 0;
        }
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                SetCursor(nullptr);  // the program draws its own pointer
                return TRUE;
            }
            break;
        case WM_ACTIVATE: confinePointer(LOWORD(wParam) != WA_INACTIVE); break;
        case WM_DISPLAYCHANGE:
            // Full screen follows the desktop's new size.
            if (!w.windowed) {
                MONITORINFO monitor{};
                monitor.cbSize = sizeof monitor;
                if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
                    const RECT& r = monitor.rcMonitor;
                    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
                    confinePointer(GetForegroundWindow() == window);
                }
            }
            break;
        case WM_MOUSEMOVE: mouseEvent(lParam, false); return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: button(window, lParam, 0, message == WM_LBUTTONDOWN); return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: button(window, lParam, 1, message == WM_RBUTTONDOWN); return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: button(window, lParam, 2, message == WM_MBUTTONDOWN); return 0;
        case WM_CAPTURECHANGED:
            // Taken away mid-drag (another window, a system dialog): the buttons read as up.
            if (reinterpret_cast<HWND>(lParam) != window && w.liveButtons) {
                w.liveButtons = 0;
                POINT p{};
                GetCursorPos(&p);
                ScreenToClient(window, &p);
                mouseEvent(MAKELPARAM(p.x, p.y), true);
            }
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const int code = keyCodeOf(wParam, lParam);
            w.held[code] = true;
            // A key tap shorter than the time between two readings still counts once.
            w.keysPressedSinceReading[code] = true;
            if (message == WM_SYSKEYDOWN && wParam == VK_F4) break;  // Alt+F4 closes, as everywhere
            return 0;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: w.held[keyCodeOf(wParam, lParam)] = false; return 0;
        case WM_KILLFOCUS:
            // Keys released elsewhere send nothing here.
            std::fill(std::begin(w.held), std::end(w.held), false);
            return 0;
        case WM_SYSCOMMAND:
            // Alt alone would open the (absent) window menu and stop the program in its loop.
            if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
            break;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) win().closeRequested = true;
        DispatchMessageW(&msg);
    }
}

// Beep blocks for its duration; the tones are played one after the other on a thread of their
// own, so the program goes on at once.
struct Tones {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::pair<DWORD, DWORD>> pending;
    bool started = false;
};

Tones& tones() {
    static Tones* t = new Tones;  // kept to the end: the player thread may wait on it then
    return *t;
}

}  // namespace

// ---- Start-up and end ----------------------------------------------------------------

bool initSprite() {
    Win& w = win();
    if (w.ready) return true;
    SetProcessDPIAware();  // pixels are pixels: the picture is scaled once, by this program
    nowMs();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.hCursor = nullptr;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = WindowClass;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        w.failure = "the window class could not be registered";
        return false;
    }
    if (!detail::bufferDc(0)) {
        w.failure = "the screen buffers could not be made";
        return false;
    }
    w.timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;  // delay(1) sleeps one millisecond
    w.ready = true;
    return true;
}

std::string screenFailure() { return win().failure; }

void useWindow(bool windowed) { win().windowed = windowed; }

bool initKeyboard() { return win().ready; }
bool initMouse() { return win().ready; }

bool openScreen(int width, int height, int, std::string_view title) {
    Win& w = win();
    if (!initSprite()) return false;
    if (w.window) closeScreen();
    w.width = std::clamp(width, 1, ScreenWidth);
    w.height = std::clamp(height, 1, ScreenHeight);
    const std::wstring name = wideFromWindows1252(title);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        monitor.rcMonitor = {0, 0, w.width, w.height};
        monitor.rcWork = monitor.rcMonitor;
    }
    const RECT& desk = monitor.rcMonitor;
    if (w.windowed) {
        // The screen at its own size where the desktop has room for it with a frame, otherwise
        // scaled down to fit; the user may resize it.
        const RECT& work = monitor.rcWork;
        const double scale =
            std::min({1.0, 0.9 * (work.right - work.left) / w.width, 0.9 * (work.bottom - work.top) / w.height});
        RECT r{0, 0, std::max(1, static_cast<int>(w.width * scale)), std::max(1, static_cast<int>(w.height * scale))};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        const int ww = r.right - r.left, wh = r.bottom - r.top;
        const int x = work.left + std::max(0L, (work.right - work.left - ww) / 2);
        const int y = work.top + std::max(0L, (work.bottom - work.top - wh) / 2);
        w.window = CreateWindowExW(0, WindowClass, name.c_str(), WS_OVERLAPPEDWINDOW, x, y, ww, wh, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    } else {
        w.window = CreateWindowExW(WS_EX_APPWINDOW, WindowClass, name.c_str(), WS_POPUP, desk.left, desk.top,
                                   desk.right - desk.left, desk.bottom - desk.top, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    }
    if (!w.window) {
        w.failure = "the window could not be made (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    detail::openBuffers();
    placeView();
    ShowWindow(w.window, SW_SHOW);
    // Take the keyboard at once.
    SetForegroundWindow(w.window);
    SetFocus(w.window);
    UpdateWindow(w.window);
    confinePointer(GetForegroundWindow() == w.window);
    w.closeRequested = false;
    present();
    pump();
    // Readings start from where the pointer is now.
    std::fill(std::begin(w.held), std::end(w.held), false);
    std::fill(std::begin(w.keysPressedSinceReading), std::end(w.keysPressedSinceReading), false);
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(w.window, &p);
    w.liveButtons = 0;
    w.events.clear();
    detail::MouseSample now;
    logicalFromClient(p.x, p.y, now.x, now.y);
    w.mouse.startAt(now);
    return true;
}

void closeScreen() {
    Win& w = win();
    if (w.window) {
        ClipCursor(nullptr);
        DestroyWindow(w.window);
        w.window = nullptr;
        pump();
    }
    detail::closeBuffers();
}

void shutdownPlatform() {
    Win& w = win();
    closeScreen();
    detail::releaseCommon();
    if (w.timerPeriodSet) timeEndPeriod(1);
    w.timerPeriodSet = false;
}

[[noreturn]] void exitProcess(int code) {
    std::fflush(nullptr);
    std::exit(code);
}

void showMessageBox(std::string_view caption, std::string_view text) {
    // On standard error as well, where there is one.
    std::fprintf(stderr, "%s: %s\n", utf8FromWindows1252(caption).c_str(), utf8FromWindows1252(text).c_str());
    std::fflush(stderr);
    Win& w = win();
    if (w.presentPending) present();  // the box stands over the screen as it is drawn
    confinePointer(false);
    MessageBoxW(w.window, wideFromWindows1252(text).c_str(), wideFromWindows1252(caption).c_str(),
                MB_OK | MB_ICONERROR | (w.window ? 0 : MB_TOPMOST));
    if (w.window) confinePointer(GetForegroundWindow() == w.window);
}

void flipBuffers(int) {
    detail::swapBuffers();
    win().presentPending = true;
    presentIfDue();
    pump();
}

// ---- Mouse and keyboard --------------------------------------------------------------

bool examineMouse() {
    Win& w = win();
    presentIfDue();
    pump();
    w.mouse.take(w.events.read(w.mouse.last()));
    return w.ready;
}

const detail::MouseReadings& detail::mouseReadings() { return win().mouse; }

void setMousePosition(int x, int y) {
    Win& w = win();
    x = std::clamp(x, 0, w.width - 1);
    y = std::clamp(y, 0, w.height - 1);
    pump();  // what happened before the pointer is moved
    if (w.window && GetForegroundWindow() == w.window) {
        int cx = 0, cy = 0;
        clientFromLogical(x, y, cx, cy);
        POINT p{cx, cy};
        ClientToScreen(w.window, &p);
        SetCursorPos(p.x, p.y);
        pump();
    }
    w.events.placed(x, y);
    w.mouse.placed(x, y);
}

bool quitRequested() {
    pump();
    return win().closeRequested;
}

bool examineKeyboard() {
    Win& w = win();
    presentIfDue();
    pump();
    for (int i = 0; i < 256; ++i) w.keys[i] = w.held[i] || w.keysPressedSinceReading[i];
    std::fill(std::begin(w.keysPressedSinceReading), std::end(w.keysPressedSinceReading), false);
    if (w.closeRequested) w.keys[KeyEscape] = true;
    return w.ready;
}

bool keyDown(int keyCode) { return keyCode >= 0 && keyCode < 256 && win().keys[keyCode]; }

// ---- Time, memory, sound -------------------------------------------------------------

std::uint32_t elapsedMilliseconds() {
    if (win().presentPending) presentIfDue();
    return nowMs();
}

LocalTime localTime() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wHour, t.wMinute, t.wSecond};
}

void delay(std::uint32_t milliseconds) {
    presentIfDue();
    Sleep(milliseconds);
    presentIfDue();
    pump();
}

std::uint64_t freeMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    // The table must leave the screen its address space.
    const std::uint64_t left = status.ullAvailVirtual;
    return std::min<std::uint64_t>(status.ullAvailPhys, left > ScreenAddressSpace ? left - ScreenAddressSpace : 0);
}

void Beep(std::uint32_t frequency, std::uint32_t durationMs) {
    if (frequency < 37 || frequency > 32767 || durationMs == 0) return;  // what the Windows call takes
    durationMs = std::min<std::uint32_t>(durationMs, 5000);
    Tones& t = tones();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.pending.size() >= 8) return;  // tones piling up: the newest are dropped
    t.pending.emplace_back(frequency, durationMs);
    if (!t.started) {
        t.started = true;
        std::thread([] {
            Tones& q = tones();
            for (;;) {
                std::pair<DWORD, DWORD> tone;
                {
                    std::unique_lock<std::mutex> wait(q.lock);
                    q.wake.wait(wait, [&] { return !q.pending.empty(); });
                    tone = q.pending.front();
                    q.pending.pop_front();
                }
                ::Beep(tone.first, tone.second);
            }
        }).detach();
    }
    t.wake.notify_one();
}

}  // namespace korvane
