#pragma once

#include <QtGlobal>

#include <optional>

// Milliseconds since this process was started, from the kernel's record of its start (in clock
// ticks since boot): how long the start-up took to reach a step, counted from before the
// program's own code ran. Nothing where that record cannot be read.
std::optional<qint64> millisecondsSinceProcessStart();
