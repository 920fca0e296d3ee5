// Attack detection: single-square tests reporting the first attacker, and the attack map.
#pragma once

#include "engine/core.h"

namespace korvane {

AttackResult isAttackedByWhite(Square s);
AttackResult isAttackedByBlack(Square s);

// The same answers for a position the search reached (the piece sets at core.Ply are
// current): rays and knight squares without an attacker of their kind are not looked at.
AttackResult isAttackedByWhiteInSearch(Square s);
AttackResult isAttackedByBlackInSearch(Square s);

template <Colour C>
inline AttackResult isAttackedBy(Square s) {
    if constexpr (C == Colour::White) return isAttackedByWhite(s);
    else return isAttackedByBlack(s);
}

void rebuildAttackMap();

}  // namespace korvane
