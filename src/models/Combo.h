#pragma once

#include <QString>
#include <QStringList>

// A named sequence of commands that is itself a command: "combo_" followed by its id runs it.
struct Combo {
    QString id;
    QString name;
    QStringList commands; // command ids, run in this order; "combo_<id>" runs another combo
    QString iconName; // a symbol image's name

    bool operator==(const Combo&) const = default;
};
