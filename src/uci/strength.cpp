#include "uci/strength.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace korvane {

namespace {

// The limit at the calibrated settings: each is the Elo its limit measured in matches at
// 10 s + 0.1 s (see the README's table). Between them both columns follow a monotone cubic,
// the nodes on a logarithmic scale, so a step of one Elo never jumps and never goes back.
struct StrengthPoint {
    int elo;
    double nodes;
    double missPercent;
};

constexpr StrengthPoint StrengthTable[] = {
    {800, 300, 36}, {1100, 1500, 10}, {1350, 10000, 0}, {1500, 28000, 0}, {1700, 100000, 0},
};
constexpr int StrengthPoints = int(std::size(StrengthTable));
static_assert(StrengthTable[0].elo == MinElo && StrengthTable[StrengthPoints - 1].elo == MaxElo);

// A monotone cubic through y(i) at the Elo of row i (Fritsch and Carlson): the slope at a
// point is a weighted harmonic mean of the slopes beside it, zero where they differ in sign,
// so the curve neither overshoots a point nor turns between two.
template <typename Y>
double monotoneCubic(double x, Y y) {
    auto at = [](int i) { return double(StrengthTable[i].elo); };
    auto secant = [&](int i) { return (y(i + 1) - y(i)) / (at(i + 1) - at(i)); };
    auto tangent = [&](int i) {
        if (i == 0) return secant(0);
        if (i == StrengthPoints - 1) return secant(i - 1);
        const double before = secant(i - 1), after = secant(i);
        if (before * after <= 0) return 0.0;
        const double hBefore = at(i) - at(i - 1), hAfter = at(i + 1) - at(i);
        const double wBefore = 2 * hAfter + hBefore, wAfter = hAfter + 2 * hBefore;
        return (wBefore + wAfter) / (wBefore / before + wAfter / after);
    };
    int i = 0;
    while (i < StrengthPoints - 2 && x > at(i + 1)) ++i;
    const double h = at(i + 1) - at(i), t = (x - at(i)) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y(i) + (t3 - 2 * t2 + t) * h * tangent(i) + (-2 * t3 + 3 * t2) * y(i + 1) +
           (t3 - t2) * h * tangent(i + 1);
}

}  // namespace

StrengthLimit strengthForElo(int elo) {
    const double x = std::clamp(elo, MinElo, MaxElo);
    const double logNodes = monotoneCubic(x, [](int i) { return std::log(StrengthTable[i].nodes); });
    const double miss = monotoneCubic(x, [](int i) { return StrengthTable[i].missPercent; });
    return {uint64_t(std::llround(std::exp(logNodes))), int(std::lround(std::max(0.0, miss)))};
}

// Multiplying before dividing keeps the integer steps exact: skill 10 gives 800 + 10 * 900 / 20 =
// 1250.
int eloForSkill(int skill) { return MinElo + std::clamp(skill, 0, FullSkill) * (MaxElo - MinElo) / FullSkill; }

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
