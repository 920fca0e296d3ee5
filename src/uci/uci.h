// The UCI front end of the engine: one line in, its answer out.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <sstream>
#include <cstdint>
#include <string>

namespace korvane {

class UciEngine {
public:
    explicit UciEngine(std::ostream& out);

    // Handles one input line; returns false after "quit".
    bool handle(const std::string& line);

    int gamePly() const { return gamePly_; }

private:
    using Handler = std::function<void(std::istringstream& args)>;

    void uci(std::istringstream& args);
    void position(std::istringstream& args);
    void display(std::istringstream& args);
    void listMoves(std::istringstream& args);
    void go(std::istringstream& args);
    void perft(int depth);
    void newGame();
    void setOption(std::istringstream& args);
    void goDepth(int depth);
    void evaluation();
    void bench(int depth);
    bool ensureTable();  // allocates the table of the Hash size when it is not the current one

    std::ostream& out_;
    std::map<std::string, Handler> commands_;
    bool quit_ = false;
    int gamePly_ = 0;

    static constexpr int DefaultHashMiB = 64;
    static constexpr int MaxHashMiB = 4096;
    uint32_t tableHalfSize_ = uint32_t(DefaultHashMiB) << 19;
};

}  // namespace korvane
