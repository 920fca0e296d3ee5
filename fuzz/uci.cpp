// The UCI command line: every input is a script of lines for one engine. A "go" is bounded
// by nodes (a search of its own limits would hold the run up), perft and Hash are kept
// small; everything else reaches the engine as written. Every "go" but perft must get its
// one "bestmove".
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"
#include "uci/uci.h"

using namespace korvane;

namespace {

// Lines the engine gets before each script: the options at the values the scripts start from.
const char* const Preamble[] = {
    "setoption name Hash value 1",
    "setoption name MultiPV value 1",
    "setoption name NullMove value true",
    "setoption name Move Overhead value 20",
    "setoption name UCI_LimitStrength value false",
    "setoption name UCI_Elo value 1500",
    "setoption name Skill Level value 20",
    "ucinewgame",
};

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The line as the engine gets it, or "" to leave it out.
std::string bounded(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return line;
    if (words[0] == "bench" || words[0] == "quit") return "";
    if (words[0] == "go" && words.size() == 3 && words[1] == "perft") {
        // Depths the engine takes beyond 2 are cut to 2; the others it refuses itself.
        const std::string& d = words[2];
        const bool plain = d.find_first_not_of("+0123456789") == std::string::npos;
        const bool refused = d.find_first_of("123456789") == std::string::npos;
        return plain && !refused && d != "1" && d != "+1" ? "go perft 2" : line;
    }
    if (words[0] == "go") return line + " nodes 1000";
    // A table of gigabytes is the user's choice, not a fault.
    if (words[0] == "setoption" && lowered(line).find("hash") != std::string::npos) {
        std::string out;
        for (const std::string& w : words) {
            const bool big = w.size() > 2 && std::all_of(w.begin(), w.end(), [](unsigned char c) {
                                 return std::isdigit(c) || c == '+' || c == '-';
                             });
            out += (out.empty() ? "" : " ") + (big ? std::string("16") : w);
        }
        return out;
    }
    return line;
}

size_t count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if (at == 0 || text[at - 1] == '\n') ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream* out = new std::ostringstream;
    static UciEngine* engine = new UciEngine(*out);
    for (const char* line : Preamble) engine->handle(line);
    engine->waitForSearch();
    out->str("");

    const std::string script(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(script);
    size_t searches = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string sent = bounded(line);
        if (sent.empty()) continue;
        std::istringstream first(sent);
        std::string command, second;
        first >> command >> second;
        if (command == "go" && second != "perft") ++searches;
        engine->handle(sent);
    }
    engine->handle("stop");
    engine->waitForSearch();
    const std::string answers = out->str();
    const size_t best = count(answers, "bestmove ");
    fuzz::check(best == searches,
                std::to_string(searches) + " searches but " + std::to_string(best) + " best moves:\n" + answers);
    return 0;
}
