#pragma once

#include <QStringList>

// The other programs of the desktop session, as far as the window manager lets this program
// reach them. Main thread only.
class OtherPrograms {
public:
    virtual ~OtherPrograms() = default;

    // Asks the window manager to minimise the normal windows of every other program; false
    // where the session offers no way to.
    virtual bool hideAll() = 0;
    // The ids of the programs that have windows open (their class or application id), each
    // once; empty where the session does not tell.
    virtual QStringList runningPrograms() const = 0;
};
