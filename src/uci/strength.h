// The strength limit of korvane-uci, for players who want an opponent they can beat: the
// engine searches a bounded number of nodes and overlooks some of its moves at the root, as a
// weaker player does. The Elo figures are those of matches against Stockfish's own limited
// levels at 10 s + 0.1 s (below its weakest level, against that level without a knight); the
// bound is in nodes, so a longer time control does not raise them.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core.h"

namespace korvane {

constexpr int MinElo = 800;
constexpr int MaxElo = 1700;
constexpr int DefaultElo = 1500;
constexpr int FullSkill = 20;  // Skill Level 20: no limit

// What the engine does at one Elo setting.
struct StrengthLimit {
    uint64_t nodes = 0;   // the node bound of a search; 0: none
    int missPercent = 0;  // the chance of each root move to be overlooked
};

StrengthLimit strengthForElo(int elo);

// The Elo of a Skill Level below FullSkill: the range in even steps.
int eloForSkill(int skill);

class StrengthSetting {
public:
    // The three options, with values the option table has already taken within their bounds.
    void setLimitStrength(bool on) { limitStrength_ = on; }
    void setElo(int elo) { elo_ = elo; }
    void setSkill(int skill) { skill_ = skill; }

    // Whether the engine plays below its strength, and at which Elo: UCI_LimitStrength with
    // UCI_Elo first, else a Skill Level below FullSkill.
    bool limited() const { return limitStrength_ || skill_ < FullSkill; }
    int elo() const { return limitStrength_ ? elo_ : eloForSkill(skill_); }

    // The root moves a limited engine sees in a position with these legal moves: a random
    // part of them, at least one, all of them when the king is in check (the escapes are
    // few and a player looks at each). Empty when the engine sees every move.
    std::vector<Move> movesSeen(const std::vector<Move>& legal, bool inCheck);

private:
    bool limitStrength_ = false;
    int elo_ = DefaultElo;
    int skill_ = FullSkill;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace korvane
