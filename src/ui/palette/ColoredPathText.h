#pragma once

#include <QString>

#include <vector>

// A folder path in a result row, shown folder by folder.
struct ColoredPathText {
    struct ComponentInfo {
        int index = 0; // the folder's place in the path, from 0
        QString text; // the folder's name as written, colour suffix included
        std::vector<bool> matches; // one per character of text

        bool operator==(const ComponentInfo&) const = default;
    };

    // The path split at every "/" (the empty path is one empty folder), each folder with its
    // share of the path's flags (one per character of the path, "/" included); characters past
    // the end of the flags are unmatched.
    static std::vector<ComponentInfo> components(
        const QString& path, const std::vector<bool>& matches);
};
