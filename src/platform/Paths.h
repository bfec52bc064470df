#pragma once

#include <QString>

// Where the program keeps its files. Every function reads HOME, XDG_CONFIG_HOME, XDG_DATA_HOME
// and TMPDIR afresh, so that a test can point them at a private folder. Nothing is created here.
class Paths {
public:
    Paths() = delete;

    // The user's home folder ($HOME, else what the system reports).
    static QString homeDir();
    // $XDG_CONFIG_HOME/lumivo, or ~/.config/lumivo.
    static QString configDir();
    // configDir()/boards: one folder per board.
    static QString boardsDir();
    // configDir()/temp: boards deleted but kept for undo.
    static QString tempDir();
    // configDir()/temp/images: images of deleted items kept for undo.
    static QString tempImagesDir();
    // configDir()/logs: the update log folder.
    static QString updateLogsDir();
    // configDir()/defaults.conf: the user defaults.
    static QString defaultsFile();
    // $XDG_DATA_HOME/Lumivo/Logs/lumivo.log, or ~/.local/share/Lumivo/Logs/lumivo.log.
    static QString logFile();
    // $TMPDIR, or /tmp.
    static QString systemTempDir();
};
