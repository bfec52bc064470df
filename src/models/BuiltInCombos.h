#pragma once

#include "models/Combo.h"

#include <vector>

// The combos every user has, in the order the combos page lists them.
const std::vector<Combo>& builtInCombos();
