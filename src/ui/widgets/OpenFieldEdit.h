#pragma once

#include <functional>

class QWidget;

// The typed edit of a value field that is open: the one whose text input holds the keyboard
// focus. Whatever the user does elsewhere ends it first, before that action runs: a press
// anywhere in the program outside the field's area (the field and the windows it opens, such as
// its presets), and the program's own interruptions (a hide, a quit, a board switch) through
// endOpenEdit(). The field ends it as it ends it on losing the focus, once, on the items it was
// started for; the keys are then the canvas's again. Main thread only.
namespace OpenFieldEdit {

// The input took the focus: its edit is the open one until end() or endOpenEdit(). `area` bounds
// where a press keeps it open; `endEdit` ends it and takes the focus from the input.
void begin(QWidget& input, QWidget& area, std::function<void()> endEdit);
// The input gave up the focus: its edit is no longer the open one.
void end(const QWidget& input);
// Ends the open edit now, if there is one.
void endOpenEdit();
bool isOpen();

} // namespace OpenFieldEdit
