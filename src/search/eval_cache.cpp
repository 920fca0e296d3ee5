/*
 * Zero-initialised storage for both evaluation caches.
 */
#include "search/eval_cache.h"

namespace korvane {

// Zeroed extras lack bit 31, so empty slots miss.
EvaluationCacheEntry EvaluationCache[1 << EvaluationCacheBits];
PawnEntry PawnCache[1 << PawnCacheBits];

}  // namespace korvane
