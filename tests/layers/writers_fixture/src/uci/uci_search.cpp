// korvane-uci's root sets the root's window as the driver does, and nothing else of the search.
void root() {
    search.Alpha[0] = 1;
    search.Depth[1] = int16_t(depth - 1);
    search.NodeCount = 0;
}
