#pragma once

#include <QString>
#include <QUuid>

// Where a board's files live. Computed afresh from the configuration directory at every call;
// nothing is created.

// <configuration directory>/boards/<board UUID in upper case>
QString boardFolderPath(const QUuid& boardId);
// The board folder plus "Images": the board's picture files, "<image id>.png".
QString boardImagesFolderPath(const QUuid& boardId);
// "temp/<board UUID in upper case>": where a deleted board's folder is parked for undo.
QString parkedBoardFolderPath(const QUuid& boardId);
// The board id as written in folder names and logs: upper-case UUID text without braces.
QString boardIdText(const QUuid& boardId);
