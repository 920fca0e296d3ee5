#include "ui/presentation.h"

namespace korvane {

Presentation presentation;

}  // namespace korvane
