// The driver writes its own state, the whole struct included.
void DriverState::forgetSavedLine() {
    std::memset(SavedPv, 0, sizeof SavedPv);
    RootState = 0x20;
}
void buildRootList() {
    driver.RootList[0] = 0xFFFFFFFF;
    std::rotate(driver.RootList + 1, driver.RootList + 2, driver.RootList + 3);
    driver.RootMoveCount = driver.RootLiveCount = 0;
    driver = DriverState{};
}
