#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// A folder record; the tree of folders exists only as paths.
struct Folder {
    QUuid id = QUuid::createUuid();
    QString path; // the path of the folder holding this one; "" at the root
    QString name;
    QDateTime createdAt;
    bool isExplicitlyCreated = true;

    QString fullPath() const;
};

// A board or folder's full path from its folder path and its own name.
QString joinedPath(const QString& path, const QString& name);
