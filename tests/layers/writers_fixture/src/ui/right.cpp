// The presentation writes its own fields; the search's are not its own.
void show() {
    presentation.BoardFlipped = 0x80;
    Presentation& v = presentation;
    search.NodeCount = 0;  // reported
}
