// The options of korvane-uci. Each is declared once, in the engine's option table (name,
// type, default, bounds and what it sets): the answer to "uci" announces them from it and
// "setoption" is read by it.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {

enum class OptionType { Check, Spin, Button };

struct UciOption {
    std::string name;
    OptionType type = OptionType::Button;
    int64_t defaultValue = 0;            // a check's: 0 false, 1 true
    int64_t min = 0, max = 0;            // a spin's bounds
    std::function<void(int64_t)> apply;  // sets the value (a button's is 0)
};

// A whole number in decimal, and nothing else; one too large for 64 bits is taken at the
// bound of its sign.
bool parseInteger(const std::string& text, int64_t& value);

// The "option" lines of the options in the table's order, one per line.
std::string announceOptions(const std::vector<UciOption>& options);

// Carries out the words of a "setoption" after the command: the option is found by its name
// in any case; a spin value out of its bounds is taken at the nearer one. Every value taken
// otherwise than given, and every value refused, is told through `note`.
void setOption(const std::vector<UciOption>& options, std::istringstream& args,
               const std::function<void(const std::string&)>& note);

}  // namespace korvane
