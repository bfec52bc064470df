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
// Ends the open edit now, if there is one, and takes back an open preview.
void endOpenEdit();
bool isOpen();

// A value previewed from a field's presets and not picked: the program's own interruptions take
// it back through endOpenEdit() (`takeBack`), as the menu's closing does. One at a time.
void beginPreview(const QObject& owner, std::function<void()> takeBack);
// The preview was picked or taken back by its owner.
void endPreview(const QObject& owner);

} // namespace OpenFieldEdit
