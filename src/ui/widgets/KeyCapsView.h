#pragma once

#include "models/Keybinding.h"

#include <QWidget>

// A shortcut drawn as key chips, one per key to press ("Ctrl", "Shift", "Z"), in the Linux
// names of ShortcutText. The empty binding draws nothing and takes no space.
class KeyCapsView : public QWidget {
    Q_OBJECT
public:
    explicit KeyCapsView(const Keybinding& keybinding, QWidget* parent = nullptr);

    void setKeybinding(const Keybinding& keybinding);
    // Draws the texts as they are, one chip each.
    void setKeyCaps(const QStringList& caps);
    const QStringList& keyCaps() const { return caps_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont chipFont() const;
    int chipWidth(const QString& cap) const;

    QStringList caps_;
};
