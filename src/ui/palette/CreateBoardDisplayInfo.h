#pragma once

#include <QString>

// What the create row below the board results offers: the board that the query would create.
struct CreateBoardDisplayInfo {
    QString boardName; // empty for an empty query
    QString folderPath; // "" for the root
    bool isValid = true; // no board of that name in that folder; always true for an empty query

    bool operator==(const CreateBoardDisplayInfo&) const = default;
};
