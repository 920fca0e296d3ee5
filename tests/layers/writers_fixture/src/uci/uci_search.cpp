// korvane-uci's root sets the root's window as the driver does, and nothing else of the search
// or of the driver's state.
void root() {
    search.Alpha[0] = 1;
    search.Depth[1] = int16_t(depth - 1);
    search.NodeCount = 0;  // reported
    beginRootMove(i);
    driver.RootState = 0x20;  // reported
}

void fresh() {
    search = SearchState{};  // reported
    search.startAfresh();
    driver.startAfresh();
}
