// The operations themselves write the fields they name.
inline void haltEngine() { game.EngineIdle = 0xFF; }
inline void clearEnPassantDone() { game.EnPassantDone = 0; }
