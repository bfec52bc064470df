#pragma once

#include "models/Annotation.h"
#include "models/VisualAid.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What one row of a palette result list shows, left to right: a glyph, a text with its matched
// characters, an optional folder path on a plate, then secondary hints and key chips at the right.
// Built from a result by the page, drawn by PaletteRowDelegate.
struct PaletteRow {
    // One folder of a path: its name without colour suffix, in its colour.
    struct Folder {
        QString text;
        std::vector<bool> matches; // one per user-perceived character of text
        std::optional<QColor> color; // none: the primary colour
        bool operator==(const Folder&) const = default;
    };

    std::optional<VisualAid> glyph; // none: no glyph slot
    std::optional<QColor> glyphColor; // none: the primary colour
    std::optional<Annotation> layerIcon; // drawn in place of the glyph
    QString prefix; // before the text, never matched ("Create board: ")
    QString text;
    std::vector<bool> matches; // one per user-perceived character of text; shorter is unmatched
    std::optional<QColor> textColor; // none: the primary colour
    QString fontFamily; // the text's family; empty: the interface's
    QString warning; // after the text, in red ("(Name already exists)")
    std::vector<Folder> path; // a folder path on a grey plate after the text; empty: none
    QStringList hints; // secondary texts at the right ("↩ to open", "recently opened")
    QStringList chips; // key chips at the far right
    double opacity = 1;
    bool isEnabled = true; // a click does something

    bool operator==(const PaletteRow&) const = default;
};
