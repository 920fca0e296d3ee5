// korvane: the full-screen chess program. Reads its pictures, "zufzahl.txt" and the test
// positions from the working directory, or from its installed share folder (on Windows the
// program's own folder) when the working directory does not hold them.
#if defined(_WIN32)
#include <windows.h>
// after windows.h, which it builds on
#include <shellapi.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/loop.h"
#include "game/menu.h"
#include "game/pgn_log.h"
#include "platform/platform.h"
#include "ui/startup.h"

using namespace korvane;

namespace {

constexpr const char* Usage =
    "Usage: korvane [--window] [--pgn FILE]\n"
    "       korvane --help | --version\n"
    "\n"
    "Play chess against the Korvane engine with the mouse: drag the pieces with the left\n"
    "button, open the menu with the right button, end with ESC.\n"
    "\n"
    "  --window     a window that can be resized, instead of the full screen\n"
    "  --pgn FILE   append every game to FILE in PGN\n"
    "  --help       show this text and end\n"
    "  --version    show the version and end\n";

struct Options {
    bool window = false;
    std::string pgn;
};

#if defined(_WIN32)
std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The folder of korvane.exe, or the run folder beside it in a build, when it holds the pictures.
std::string installedDataFolder() {
    namespace fs = std::filesystem;
    std::vector<wchar_t> name(32768);
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0 || n >= name.size()) return "";
    const fs::path folder = fs::path(name.data()).parent_path();
    std::error_code ec;
    for (const fs::path& candidate : {folder, folder / "run"})
        if (fs::is_regular_file(candidate / "Board.jpg", ec)) return utf8(candidate.wstring().c_str());
    return "";
}

// The arguments in UTF-8, whatever the system's code page; standard output and error reach the
// console the program was started from, unless they were redirected.
std::vector<std::string> commandLine() {
    if (!GetStdHandle(STD_ERROR_HANDLE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stderr);
        if (!GetStdHandle(STD_OUTPUT_HANDLE) || GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN)
            std::freopen("CONOUT$", "w", stdout);
    }
    std::vector<std::string> args;
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) args.push_back(utf8(wide[i]));
        LocalFree(wide);
    }
    return args;
}
#else
// share/korvane of the installation the program belongs to ("" when it runs from a build).
std::string installedDataFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const fs::path share = program.parent_path() / ".." / "share" / "korvane";
    return fs::is_directory(share, ec) ? fs::weakly_canonical(share, ec).string() : "";
}

std::vector<std::string> commandLine(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }
#endif

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#if defined(_WIN32)
    const std::vector<std::string> args = commandLine();
#else
    const std::vector<std::string> args = commandLine(argc, argv);
#endif
    Options options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("korvane %s\n", KORVANE_VERSION);
            return 0;
        }
        if (arg == "--window") {
            options.window = true;
        } else if (arg == "--pgn" && i + 1 < args.size()) {
            options.pgn = args[++i];
        } else if (arg.rfind("--pgn=", 0) == 0 && arg.size() > 6) {
            options.pgn = arg.substr(6);
        } else {
            std::fprintf(stderr, "korvane: %s '%s'\n", arg == "--pgn" ? "missing FILE after" : "unknown option",
                         arg.c_str());
            std::fputs(Usage, stderr);
            return 2;
        }
    }

    setDataFolder(installedDataFolder());
    useWindow(options.window);
    const std::string pgnProblem = keepGamesIn(options.pgn);
    // A window destroyed under the program ends it as a close does, with the game kept.
    setLastWords(pgnProgramEnding);
    try {
        startUp();
        // Told once, with no box to click away; the game goes on without keeping its games.
        if (!pgnProblem.empty()) {
            keepGamesIn("");
            showPgnNotice("Cannot keep the games in " + pgnProblem);
        }
        installMenu();
        runKorvane();
    } catch (const ProgramExit& e) {
        return e.code;
    }
}
