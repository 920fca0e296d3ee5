/*
 * Turns a table of option records into the protocol's announcement text, and carries out
 * "setoption" commands against the same table. A command's words are split into a name and a
 * value, the name is looked up, the value is checked according to the option's type, and only then
 * is the record's apply function called. Refusals return before apply, so the earlier setting
 * stays. The engine builds the table itself, with functions that write its own members or the
 * shared search state.
 */
#include "uci/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "search/search_state.h"
#include "search/ttable.h"
#include "uci/strength.h"
#include "uci/uci.h"

namespace korvane {

// from_chars leaves value untouched when the number overflows but still moves past its digits, so
// the bound is filled in here and trailing characters are still refused. "12x" stops at the x and
// fails; empty text, a leading space or a leading plus fails too. text[0] can be read because an
// overflow implies at least one digit.
bool parseInteger(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range && at == end) value = text[0] == '-' ? INT64_MIN : INT64_MAX;
    return (error == std::errc{} || error == std::errc::result_out_of_range) && at == end;
}

namespace {

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 may have.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

std::string announceOptions(const std::vector<UciOption>& options) {
    std::string text;
    for (const UciOption& o : options) {
        text += "option name " + o.name;
        switch (o.type) {
            case OptionType::Check:
                text += std::string(" type check default ") + (o.defaultValue ? "true" : "false");
                break;
            case OptionType::Spin:
                text += " type spin default " + std::to_string(o.defaultValue) + " min " + std::to_string(o.min) +
                        " max " + std::to_string(o.max);
                break;
            case OptionType::Button: text += " type button"; break;
        }
        text += '\n';
    }
    return text;
}

// Names may have several words, so words are gathered up to the first "value" and joined by single
// spaces: "Clear   Hash" becomes "Clear Hash". Later words, even another "value", belong to the
// value.
void setOption(const std::vector<UciOption>& options, std::istringstream& args,
               const std::function<void(const std::string&)>& note) {
    std::string word, name, value;
    if (!(args >> word) || word != "name") {
        note("setoption needs name NAME [value VALUE]");
        return;
    }
    while (args >> word && word != "value") name += (name.empty() ? "" : " ") + word;
    while (args >> word) value += (value.empty() ? "" : " ") + word;
    const std::string wanted = lowerCase(name);
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&wanted](const UciOption& o) { return lowerCase(o.name) == wanted; });
    if (option == options.end()) {
        note("unknown option: " + name);
        return;
    }
    switch (option->type) {
        // Any value given to a button is ignored.
        case OptionType::Button: option->apply(0); break;
        case OptionType::Check: {
            const std::string v = lowerCase(value);
            if (v != "true" && v != "false") {
                note(option->name + " needs true or false");
                return;
            }
            option->apply(v == "true");
            break;
        }
        case OptionType::Spin: {
            int64_t n = 0;
            if (!parseInteger(value, n)) {
                note(option->name + " needs a whole number from " + std::to_string(option->min) + " to " +
                     std::to_string(option->max));
                return;
            }
            // For Move Overhead, bounded by 0 and 5000, 9000 becomes 5000. A number too large for
            // 64 bits arrives as INT64_MAX and ends at 5000 too, while the note quotes the text as
            // given.
            const int64_t taken = std::clamp(n, option->min, option->max);
            if (taken != n) note("setoption " + option->name + " " + value + " taken as " + std::to_string(taken));
            option->apply(taken);
            break;
        }
    }
}

// Several entries capture this, so the table must not be used after the engine is gone. NullMove
// passes its value inverted, and setNullMoveOff rewrites the whole flags byte, which also zeroes
// the count of null moves on the path.
std::vector<UciOption> UciEngine::optionTable() {
    return {
        {"Hash", OptionType::Spin, DefaultHashMiB, 1, MaxHashMiB,
         [this](int64_t mib) {
             tableHalfSize_ = tableHalfSizeForHash(uint64_t(mib));
             ensureTable();
         }},
        {"Clear Hash", OptionType::Button, 0, 0, 0,
         [this](int64_t) {
             clearTable();
             forgetPreviousSearch();
         }},
        {"MultiPV", OptionType::Spin, 1, 1, MaxLines, [this](int64_t n) { multiPv_ = int(n); }},
        {"NullMove", OptionType::Check, 1, 0, 0, [](int64_t on) { search.setNullMoveOff(!on); }},
        // The GUI's permission to send "go ponder"; nothing to set here.
        {"Ponder", OptionType::Check, 0, 0, 0, [](int64_t) {}},
        {"Move Overhead", OptionType::Spin, DefaultMoveOverhead, 0, 5000, [this](int64_t ms) { moveOverhead_ = ms; }},
        {"UCI_LimitStrength", OptionType::Check, 0, 0, 0, [this](int64_t on) { strength_.setLimitStrength(on); }},
        {"UCI_Elo", OptionType::Spin, DefaultElo, MinElo, MaxElo, [this](int64_t elo) { strength_.setElo(int(elo)); }},
        {"Skill Level", OptionType::Spin, FullSkill, 0, FullSkill, [this](int64_t n) { strength_.setSkill(int(n)); }},
        // Analysis and play are searched alike; GUIs send it when it is offered.
        {"UCI_AnalyseMode", OptionType::Check, 0, 0, 0, [](int64_t) {}},
    };
}

}  // namespace korvane
