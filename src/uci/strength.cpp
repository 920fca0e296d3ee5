/*
 * Turns an Elo or Skill Level setting into a node bound and a chance of overlooking root moves.
 * Option values are range-checked before they are stored, and the stored setting decides the Elo
 * that is looked up in a table and interpolated. The resulting percentage then thins the legal
 * moves at random, while the node bound is only returned to the caller.
 */
#include "uci/strength.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace korvane {

namespace {

// The limit at some Elo settings; settings between them are interpolated, the nodes
// geometrically. The settings 1100, 1250, 1550 and 1700 are the Elo these limits reached in
// matches against Stockfish 15.1 at UCI_Elo 1350, 1350, 1500 and 1800 (10 s + 0.1 s); the
// rows between follow the nodes, the one at 800 the misses.
struct StrengthPoint {
    int elo;
    uint64_t nodes;
    int missPercent;
};

// Rows must ascend in Elo and span MinElo to MaxElo, because the lookup scans without an end
// check. Node counts must be positive, since their logarithm is taken.
constexpr StrengthPoint StrengthTable[] = {
    {800, 400, 30},   {1100, 1000, 15}, {1250, 4000, 5},   {1450, 8000, 0},
    {1550, 12000, 0}, {1620, 30000, 0}, {1700, 150000, 0},
};

}  // namespace

StrengthLimit strengthForElo(int elo) {
    elo = std::clamp(elo, MinElo, MaxElo);
    const StrengthPoint* high = StrengthTable;
    while (high->elo < elo) ++high;
    // Also keeps `high - 1` below inside the table.
    if (high == StrengthTable || high->elo == elo) return {high->nodes, high->missPercent};
    const StrengthPoint* low = high - 1;
    const double f = double(elo - low->elo) / (high->elo - low->elo);
    // Elo 1175 lies halfway between 1100 and 1250: 1000 and 4000 nodes give 2000, and misses of 15
    // and 5 percent give 10.
    const double nodes = std::exp(std::log(double(low->nodes)) * (1 - f) + std::log(double(high->nodes)) * f);
    return {uint64_t(std::lround(nodes)), int(std::lround(low->missPercent * (1 - f) + high->missPercent * f))};
}

// Multiplying before dividing keeps the integer steps exact: skill 10 gives 800 + 10 * 900 / 20 =
// 1250.
int eloForSkill(int skill) { return MinElo + std::clamp(skill, 0, FullSkill) * (MaxElo - MinElo) / FullSkill; }

std::string StrengthSetting::optionLines() {
    return "option name UCI_LimitStrength type check default false\n"
           "option name UCI_Elo type spin default " +
           std::to_string(DefaultElo) + " min " + std::to_string(MinElo) + " max " + std::to_string(MaxElo) +
           "\n"
           "option name Skill Level type spin default " +
           std::to_string(FullSkill) + " min 0 max " + std::to_string(FullSkill);
}

bool StrengthSetting::setOption(const std::string& lowerName, const std::string& value,
                                const std::function<void(const std::string&)>& complain) {
    // The whole value must be a number in range; otherwise `into` keeps its earlier setting.
    auto number = [&value](int low, int high, int& into) {
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || n < low || n > high) return false;
        into = int(n);
        return true;
    };
    if (lowerName == "uci_limitstrength") {
        if (value != "true" && value != "false") complain("UCI_LimitStrength needs true or false");
        else limitStrength_ = value == "true";
    } else if (lowerName == "uci_elo") {
        if (!number(MinElo, MaxElo, elo_))
            complain("UCI_Elo needs a number from " + std::to_string(MinElo) + " to " + std::to_string(MaxElo));
    } else if (lowerName == "skill level") {
        if (!number(0, FullSkill, skill_))
            complain("Skill Level needs a number from 0 to " + std::to_string(FullSkill));
    } else {
        return false;
    }
    // A refused value also ends here, because the name was recognised.
    return true;
}

std::vector<Move> StrengthSetting::movesSeen(const std::vector<Move>& legal, bool inCheck) {
    const int miss = limited() && !inCheck ? strengthForElo(elo()).missPercent : 0;
    if (miss == 0 || legal.empty()) return {};
    std::vector<Move> seen;
    std::uniform_int_distribution<int> percent(0, 99);
    // At 30 percent, draws 0 to 29 drop the move and 30 to 99 keep it.
    for (const Move m : legal)
        if (percent(random_) >= miss) seen.push_back(m);
    if (seen.empty()) seen.push_back(legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(random_)]);
    if (seen.size() == legal.size()) seen.clear();
    return seen;
}

}  // namespace korvane
