// The static evaluation of the position at the current ply.
#pragma once

#include <cstdint>

#include "engine/core.h"
#include "search/eval_cache.h"

namespace korvane {

// The score for the side to move. Reads the Board and derived state at core.Ply, the node's
// window search.Alpha/Beta[core.Ply] (lazy exit), search.RootMoveBonus (the start value,
// carrying the 0x8000 bias), search.KbnFlag (NoKbnEnding unless king, bishop and knight against
// king, as node entry leaves it) and game.GamePly (early queen moves). Writes
// search.EndgameFlag on every call, also on the lazy exit. Leaves core.AttackMap and
// core.AttackWord alone: hanging pawns are found by isHanging.
Score evaluate();

// The same without the cache: every term computed from the position.
Score evaluateFromScratch();

// Whether a piece of the owner on s is attacked by the other colour and defended by none of
// its own, as rebuildAttackMap marks attacks: by the same rules as isAttackedByWhite/Black,
// except that the kings attack from where they stand, not from the king squares.
bool isHanging(Square s, Colour owner);

// For tools and tests: the position at ply 0 evaluated as the root of a search sees it
// (RootMoveBonus 0x8000, full window, KbnFlag from the material), in White's view.
// search.EndgameFlag tells the phase afterwards.
Score evaluateWhiteView();

}  // namespace korvane
