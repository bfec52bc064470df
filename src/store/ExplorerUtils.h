#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class BoardManager;

// A name cut before its colour word: "a.b.blue" is ("a.b", ".blue"); the suffix is empty or "."
// and the colour word as the name spelled it.
struct NameAndColorSuffix {
    QString baseName;
    QString colorSuffix;
};

// The naming rules of boards and folders that must not clash with a neighbour, and the copy of a
// board with its stored state and pictures. Static routines only; main thread.
class ExplorerUtils {
public:
    ExplorerUtils() = delete;

    // The colour words a last "."-component may name, lower case ("gray" and "grey" both).
    static bool isColorWord(const QString& word);

    // Cuts the last "."-component off when it is a colour word (any letter case) and something
    // comes before it; otherwise the whole name is the base.
    static NameAndColorSuffix splitNameAndColorSuffix(const QString& name);

    // The name with the last number of its leading "1.2." prefix raised by one ("9. Ten" gives
    // "10. Ten", "12" gives "13."), or "1. " put before the whole name when it has no such prefix
    // (also when the last number is the largest 64-bit value). Logs the name at debug level.
    static QString parseAndIncrementNumberPrefix(const QString& name);

    // The first free name for `wanted`: the name itself, else its base renumbered with
    // parseAndIncrementNumberPrefix() until base and colour suffix together are not taken.
    // `isTaken` must answer false for some candidate (a finite set of taken names does).
    static QString firstFreeName(
        const QString& wanted, const std::function<bool(const QString&)>& isTaken);

    // Creates a board at `to` ("folder/…/name", or the name alone at the root) through the board
    // store, gives it the source board's stored state (the open board's unsaved changes written
    // first) and copies the PNG and TIFF pictures of the source's Images folder into its own, as
    // they are and under the same names, which the copied items name them by (files whose name is
    // no image id, and files that are no picture, are left out). Nothing, creating nothing, when
    // the store refuses the board; a failure with the pictures is logged and the new board kept.
    static std::optional<QUuid> copyBoard(
        const QUuid& from, const QString& to, BoardManager& boardManager);
};
