// Each write in wrong() is a unit above the owner writing a shared field itself.
void wrong() {
    presentation.BoardFlipped = 0x80;                                            // reported
    presentation.MovePanel[0][2] = '1';                                          // reported
    search.NodesThisSecond += 1;                                                 // reported
    ++search.NodeCount;                                                          // reported
    search.NodeCount--;                                                          // reported
    std::memset(search.PvTable, 0, sizeof search.PvTable);                       // reported
    Presentation& v = presentation;                                              // reported
    game.EngineIdle = 0xFF;                                                      // reported
    std::memset(driver.SavedPv, 0, sizeof driver.SavedPv);                       // reported
    driver.RootState = 0x20;                                                     // reported
    std::rotate(driver.RootList + 1, driver.RootList + 3, driver.RootList + 4);  // reported
    driver = DriverState{};                                                      // reported
}

// Reads, comparisons, the owners' operations and comments write nothing.
void right() {
    if (presentation.BoardFlipped == 0x80 && search.Alpha[0] <= search.Beta[0]) return;
    if (search.NodeCount != 0 || search.Depth[0] >= 1) return;
    std::memcpy(buffer, presentation.TextWorkBuffer, 3);
    search.setNullMoveOff(true);
    game.haltEngine();
    game.GamePly = 0;  // no rule for this field
    // presentation.BoardFlipped = 0;
    research.NodeCount = 0;
    driver.forgetSavedLine();
    if (driver.RootState == 0x18 || driver.SavedPv[1] != 0) return;
    std::rotate(moves, moves + 2, moves + 3);
    relocateRootMove(3, 0);
}

// A local of the instance's name is no write of the instance.
bool offscreen() {
    const std::string_view driver = videoDriver();
    return driver == "offscreen";
}
