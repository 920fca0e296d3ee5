#include "game/pgn_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/game_record.h"
#include "engine/game_state.h"
#include "engine/pgn.h"
#include "game/frame.h"
#include "search/driver.h"
#include "search/search.h"
#include "ui/draw.h"
#include "ui/presentation.h"

namespace korvane {

namespace {

struct PgnLog {
    std::string path;
    bool pending = false;  // half-moves were played since the game was last written
    bool engineWhite = false;
    std::string date = "????.??.??";
    std::vector<std::string> comments = std::vector<std::string>(RecordLines);
    // The time control the half-moves were played at ("?" when it changed between them);
    // empty before the first.
    std::string timeControl;
};

PgnLog& log() {
    static PgnLog l;
    return l;
}

PgnWriter& writer() {
    static PgnWriter w;
    return w;
}

// The file's name is UTF-8 (as the command line gives it on either system).
std::filesystem::path pathOf(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

#if defined(_WIN32)
// Windows has no pipes in its file system to block on, and nothing is inherited.
int openForAppending(const std::string& name) {
    return ::_wopen(pathOf(name).c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool writable(const std::filesystem::path& p, bool) { return ::_waccess(p.c_str(), 2) == 0; }
bool cutBack(int fd, long long size) { return ::_chsize_s(fd, size) == 0; }
bool cutBack(const std::string& name, long long size) {
    const int fd = ::_wopen(pathOf(name).c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0) return false;
    const bool cut = cutBack(fd, size);
    return ::_close(fd) == 0 && cut;
}
void localTime(const std::time_t& now, std::tm& t) { ::localtime_s(&t, &now); }
#else
int openForAppending(const std::string& name) {
    // Opened without blocking: a pipe nobody reads must not stop the game.
    return ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
}
bool writable(const std::filesystem::path& p, bool folder) {
    return ::access(p.c_str(), W_OK | (folder ? X_OK : 0)) == 0;
}
bool cutBack(int fd, long long size) { return ::ftruncate(fd, off_t(size)) == 0; }
bool cutBack(const std::string& name, long long size) { return ::truncate(name.c_str(), off_t(size)) == 0; }
void localTime(const std::time_t& now, std::tm& t) { ::localtime_r(&now, &t); }
#endif

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localTime(now, t);
    char text[40];
    return std::string(text, std::strftime(text, sizeof text, "%Y.%m.%d", &t));
}

std::string timeControlTag() {
    switch (game.TimeMode) {
        case TimePerMove:
            return "1/" + std::to_string(game.MoveTimeHard);  // one move in so many seconds, again and again
        case TimePerGame: return std::to_string(game.GameTimeTotal);
        default: return "-";  // analysis: no limit
    }
}

// The engine's view of its root score and the depth it was searched to: "+0.35/9", "-M3/12".
std::string engineComment() {
    const Score s = driver.LastRootScore;
    std::string score;
    // Zero means the score is no mate, and the branch below prints it in hundredths.
    if (const int n = mateDistance(s)) {
        score = (n > 0 ? "+M" : "-M") + std::to_string(n > 0 ? n : -n);
    } else {
        const int cp = int(s) - ScoreEqual;
        char text[16];
        // The sign is printed separately because integer division loses it: -7 gives 0 and 07,
        // hence "-0.07".
        std::snprintf(text, sizeof text, "%s%d.%02d",
                      cp > 0   ? "+"
                      : cp < 0 ? "-"
                               : "",
                      std::abs(cp) / 100, std::abs(cp) % 100);
        score = text;
    }
    return score + "/" + std::to_string(driver.LastRootDepth);
}

void write(std::string_view result, const RecordAsPgn& record) {
    PgnLog& l = log();
    l.pending = false;
    if (record.halfMoves == 0) return;
    const std::string korvane = "Korvane", player = "Player";
    const PgnTags tags{.event = "Korvane game",
                       .site = korvane,
                       .date = l.date,
                       .round = "-",
                       .white = l.engineWhite ? korvane : player,
                       .black = l.engineWhite ? player : korvane,
                       .timeControl = l.timeControl.empty() ? timeControlTag() : l.timeControl};
    const std::string problem = appendWhole(l.path, pgnText(record, tags, result, l.comments));
    if (!problem.empty()) showPgnNotice("The game could not be written to " + l.path + ": " + problem);
}

// An unfinished game, when half-moves were played since it was last written.
void writeLeftGame() {
    if (!log().path.empty() && log().pending) write("*", readRecordAsPgn());
}

}  // namespace

std::string appendWhole(const std::string& path, std::string_view text) {
    const int fd = openForAppending(path);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const long long before = regular ? st.st_size : 0;
    size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t n = writer() ? writer()(fd, text.data() + done, text.size() - done)
                                   : ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += size_t(n);
    }
    // A fragment would be read as the head of the next game appended behind it.
    std::string cut;
    if (error && done > 0 && regular && !cutBack(fd, before))
        cut = std::string(" (the part written stays: ") + std::strerror(errno) + ")";
    if (::close(fd) != 0 && !error) {
        error = errno;
        if (regular && !cutBack(path, before))
            cut = std::string(" (the part written stays: ") + std::strerror(errno) + ")";
    }
    return error ? std::strerror(error) + cut : "";
}

void writePgnWith(PgnWriter w) { writer() = std::move(w); }

void showPgnNotice(const std::string& text) {
    std::fprintf(stderr, "korvane: %s\n", text.c_str());
    std::fflush(stderr);
    // Opaque and filled to the edge, so that it replaces an older notice whole.
    drawTextTwice(PgnNoticeX, PgnNoticeY, text, {DrawOpaque, RedColour, GreyColour, "Arial Fett", 10}, true);
}

std::string keepGamesIn(const std::string& path) {
    PgnLog& l = log();
    l = PgnLog{};
    l.path = path;
    if (path.empty()) return "";
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(pathOf(path), ec);
    if (fs::exists(st)) {
        if (fs::is_directory(st)) return path + ": it is a folder";
        if (!writable(pathOf(path), false)) return path + ": " + std::strerror(errno);
        return "";
    }
    fs::path folder = pathOf(path).parent_path();
    if (folder.empty()) folder = ".";
    if (!writable(folder, true)) return path + ": " + std::strerror(errno);
    return "";
}

void pgnGameStarting() {
    writeLeftGame();
    PgnLog& l = log();
    l.pending = false;
    l.date = today();
    l.engineWhite = game.EngineColour == EnginePlaysWhite;
    l.timeControl.clear();
    for (std::string& c : l.comments) c.clear();
}

void pgnHalfMoveRecorded() {
    PgnLog& l = log();
    if (l.path.empty()) return;
    l.pending = true;
    l.engineWhite = game.EngineColour == EnginePlaysWhite;
    // Read now: by the time the game is written, a test position may have switched to analysis.
    const std::string played = timeControlTag();
    if (l.timeControl.empty()) l.timeControl = played;
    else if (l.timeControl != played) l.timeControl = "?";
    const int line = game.MoveRecordOffset / RecordLineSize - 1;
    if (line < 0 || line >= RecordLines) return;
    // The engine's move after a search of its own; a move played without one has no score.
    const bool engineMove = game.HumanTurn == EngineToPlay;
    l.comments[size_t(line)] = engineMove && gameSearchHost().lineSaved() ? engineComment() : "";
}

void pgnGameEnded() {
    if (log().path.empty() || !log().pending) return;
    const RecordAsPgn record = readRecordAsPgn();
    // In a mate the side to move has lost, so White to move gives "0-1". A full record stops the
    // game without a result, and any other ending counts as a draw.
    if (record.mate) write(record.whiteToMove ? "0-1" : "1-0", record);
    else if (recordFull()) write("*", record);
    else write("1/2-1/2", record);
}

// Writes nothing when the game was already written at its end and no half-move followed.
void pgnProgramEnding() { writeLeftGame(); }

}  // namespace korvane
