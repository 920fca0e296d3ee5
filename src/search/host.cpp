// The default search host, in place until a front end installs its own.
#include "search/host.h"

namespace korvane {

namespace {

SearchHost idleHost;
SearchHost* currentHost = &idleHost;

}  // namespace

SearchHost& searchHost() { return *currentHost; }
void installSearchHost(SearchHost* host) { currentHost = host ? host : &idleHost; }

}  // namespace korvane
