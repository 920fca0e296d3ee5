// korvane: the full-screen chess program. Reads its pictures, "zufzahl.txt" and the test
// positions from the working directory, or from its installed share folder when the working
// directory does not hold them.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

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

// share/korvane of the installation the program belongs to ("" when it runs from a build).
std::string installedDataFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const fs::path share = program.parent_path() / ".." / "share" / "korvane";
    return fs::is_directory(share, ec) ? fs::weakly_canonical(share, ec).string() : "";
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
        } else if (arg == "--pgn" && i + 1 < argc) {
            options.pgn = argv[++i];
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
