// korvane-uci behind PolyGlot, spoken to in the XBoard protocol as XBoard does: a program
// nobody here wrote must get legal moves from it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/perft.h"
#include "test_support.h"
#include "uci/replay.h"
#include "uci/uci.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

// polyglot -noini -ec korvane-uci, its home in a folder of its own (PolyGlot may write there).
class PolyglotProcess {
public:
    // Each early return leaves pid_ at -1, so started() is false and the destructor has no child
    // to stop, though it still removes a folder already made. The folder name is a writable array
    // because mkdtemp replaces its X's in place.
    PolyglotProcess() {
        char folder[] = "/tmp/korvane-polyglot-XXXXXX";
        if (!mkdtemp(folder)) return;
        home_ = folder;
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            // If the child kept the write end of its own input, it would never see end of file
            // there.
            close(toChild[1]);
            close(fromChild[0]);
            setenv("HOME", folder, 1);
            if (chdir(folder) != 0) _exit(126);
            // execl returns only on failure. By then the parent's started() may already be true,
            // so a failed launch shows up as end of output in lineStartingWith. _exit keeps the
            // child from flushing the test program's copied buffers.
            execl(KORVANE_POLYGLOT, KORVANE_POLYGLOT, "-noini", "-ec", KORVANE_UCI_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        // Once the parent's copy of this write end is gone, read() reports end of output when the
        // child side exits.
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        // Writing to a child that has died must fail in write() rather than kill the test program.
        // The setting holds for the whole process.
        signal(SIGPIPE, SIG_IGN);
    }
    ~PolyglotProcess() {
        if (pid_ > 0) {
            send("quit");
            close(in_);
            int status = 0;
            // Allows 300 waits of 10 ms, about three seconds, for a normal exit.
            for (int i = 0; i < 300 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Zero means the child is still running. If the loop has already reaped it, this call
            // returns -1 and no signal is sent to a stale pid.
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
            close(out_);
        }
        if (!home_.empty()) std::system(("rm -rf '" + home_ + "'").c_str());
    }

    bool started() const { return pid_ > 0; }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t n = write(in_, text.data(), text.size());
    }

    // The first line that starts with `prefix`; empty on time-out or end of output.
    std::string lineStartingWith(const std::string& prefix, int timeoutMs) {
        // One deadline covers the whole call, so a stream of other lines cannot prolong the wait.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // Lines that do not match are dropped for good, so callers must ask for lines in the
            // order they arrive. Whatever follows a match stays in buffer_ for the next call.
            for (size_t at; (at = buffer_.find('\n')) != std::string::npos;) {
                const std::string line = buffer_.substr(0, at);
                buffer_.erase(0, at + 1);
                if (line.rfind(prefix, 0) == 0) return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return "";
            pollfd p{out_, POLLIN, 0};
            // A time-out or an interrupted poll goes round again, and the deadline check decides.
            if (poll(&p, 1, int(left)) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffer_.append(chunk, size_t(n));
        }
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
    std::string home_;
};

std::string gameCommand(const std::vector<std::string>& moves) {
    std::string text = "position startpos moves";
    for (const std::string& m : moves) text += ' ' + m;
    return text;
}

// Whether `move` is legal after `moves`, judged by korvane's own perft-checked generator.
bool legalAfter(const std::vector<std::string>& moves, const std::string& move) {
    std::ostringstream out;
    UciEngine engine(out);
    // The engine sets up the global core, which findLegalMove then reads. A refused position
    // prints an "info string" line, so empty output means the moves were accepted.
    engine.handle(gameCommand(moves));
    return out.str().empty() && findLegalMove(move) != 0;
}

// The side played against the engine: the first of these that is legal, else the first
// legal move.
std::string ourMove(const std::vector<std::string>& moves) {
    std::ostringstream out;
    UciEngine engine(out);
    engine.handle(gameCommand(moves));
    for (const char* m : {"e7e5", "b8c6", "g8f6", "d7d6", "f8e7", "e8g8", "a7a6", "h7h6"})
        if (findLegalMove(m)) return m;
    // Reached only when no listed reply is legal; the result is empty when the side to move has no
    // legal move at all.
    const auto all = perftDivide(1);
    return all.empty() ? ""
                       : moveToUci(all.front().first, core.SideToMove == WhiteToMove ? Colour::White : Colour::Black);
}

TEST(UciPolyglot, XBoardClientGetsLegalMoves) {
    if (access(KORVANE_POLYGLOT, X_OK) != 0) GTEST_SKIP() << "polyglot is not installed";
    PolyglotProcess polyglot;
    ASSERT_TRUE(polyglot.started());
    polyglot.send("xboard");
    polyglot.send("protover 2");
    ASSERT_NE(polyglot.lineStartingWith("feature done=1", 10000), "") << "no feature list";
    polyglot.send("new");
    // The whole game in two seconds without increment; "time" and "otim" count in centiseconds,
    // hence 200.
    polyglot.send("level 0 0:02 0");
    // The engine plays White: it moves first on "go", then answers every usermove.
    std::vector<std::string> moves;
    polyglot.send("time 200");
    polyglot.send("otim 200");
    polyglot.send("go");
    for (int turn = 0; turn < 6; ++turn) {
        const std::string line = polyglot.lineStartingWith("move ", 10000);
        ASSERT_NE(line, "") << "no move after " << gameCommand(moves);
        const std::string move = line.substr(5);
        ASSERT_TRUE(legalAfter(moves, move)) << gameCommand(moves) << ": " << move;
        moves.push_back(move);
        const std::string reply = ourMove(moves);
        ASSERT_NE(reply, "");
        moves.push_back(reply);
        // The clocks go out before the move because the engine starts thinking on "usermove". Its
        // time falls from 200 on the first turn to 150 on the sixth.
        polyglot.send("time " + std::to_string(200 - 10 * turn));
        polyglot.send("otim 200");
        polyglot.send("usermove " + reply);
    }
}

}  // namespace
}  // namespace korvane
