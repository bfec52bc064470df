#pragma once

// What lies behind the items in a picture of them: nothing (transparent), the windows on the
// screen below the canvas, or the desktop.
enum class ExportBackground { clear, window, desktop };
