#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// A named drawing, kept in the folder at `path` ("" at the root).
struct Board {
    QUuid id = QUuid::createUuid();
    QString name;
    QString path;
    QDateTime createdAt;

    QString fullPath() const;
    // Boards are the same board when their ids are.
    bool operator==(const Board& other) const { return id == other.id; }
};
