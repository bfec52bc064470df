#pragma once

#include <QString>

// The path by which entries outside the program (the launch-at-login entry, the desktop's own
// keyboard shortcuts) name the running program: the first "lumivo" on the PATH that is this
// very file (so an installed copy is named as installed, "/usr/bin/lumivo"), else the file's
// canonical absolute path.
namespace ProgramPath {

// For the running process: its executable and the environment's PATH.
QString current();

// `executable` is the running program's file; `searchPath` a PATH value (folders separated by
// ':'). Relative folders of the PATH are skipped.
QString forExecutable(const QString& executable, const QString& searchPath);

} // namespace ProgramPath
