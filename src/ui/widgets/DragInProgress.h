#pragma once

#include <functional>

class QObject;

// Whether one of the program's own drags (a row dragged out of an explorer, run by the window
// system's drag loop) is under way, for what must not change the windows under it: what waits
// runs once it ended. Main thread only.
namespace DragInProgress {

void begin();
// Ends the drag and runs what waited for it, in the order it came.
void end();
bool isRunning();
// Runs `then` once the drag under way ended (unless the context has gone); at once when none is.
void afterIt(QObject* context, std::function<void()> then);

} // namespace DragInProgress
