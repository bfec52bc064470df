#pragma once

#include "platform/OtherPrograms.h"

// The other programs as the X11 window manager lists them (X11WindowSystem): nothing outside
// an X11 session.
class X11OtherPrograms final : public OtherPrograms {
public:
    // One for everyone: it holds no state.
    static X11OtherPrograms& shared();

    bool hideAll() override;
    QStringList runningPrograms() const override;
};
