// The program's windows as main puts them together: the screens with their stock tools,
// the usage windows, the About box and the editor's pickers. Tests build the same program.
#pragma once

#include "shell/Workbench.h"

namespace kotopal {
Workbench::Factories programFactories();
}
