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

// The combos page makes a combo's id from the name typed for it and a UUID: the log shows such an
// id by its UUID alone ("…_<UUID>"). The built-in combos' ids are shown as they are; any other id
// (one written by hand, or by a version that made ids without a UUID) may be the name itself, and
// is shown by a digest of it ("…#<8 hex digits>"), the same for the same id.
QString loggedComboId(const QString& comboId);
// A command id as the log shows it: a combo's by loggedComboId(), any other as it is.
QString loggedCommandId(const QString& commandId);
