#include <iostream>
#include <string>

#include "uci/uci.h"

int main() {
    std::ios::sync_with_stdio(false);
    korvane::UciEngine engine(std::cout);
    for (std::string line; std::getline(std::cin, line);)
        if (!engine.handle(line)) break;
    return 0;
}
