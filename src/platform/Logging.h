#pragma once

#include <QString>

// The program's log. Every class logs through its own category, declared with
// Q_LOGGING_CATEGORY(lcName, "app.lumivo.<ClassName>"); once install() has run, every record
// goes to standard error and, as one line "<ISO-8601 UTC date>: <message>", to the application
// log file (Paths::logFile() unless a test points it elsewhere). Lines written from many threads
// never interleave. Nothing the user typed or named is passed to it: no secret, no text of an
// item, no name of a board, folder, combo or item, no path of a file the user chose (ids, counts
// and kinds say what a line is about).
namespace Logging {

// Installs the message handler and enables debug records of the "app.lumivo.*" categories.
// Calling it again changes nothing.
void install();
// Puts back the message handler that was there before install() (for tests).
void uninstall();

// Appends one line "<date>: <message>" to the log file alone, creating its folder when missing.
// Failures are ignored: a lost log line must never stop the program.
void appendToLogFile(const QString& message);

// The text with the file the user chose (its path, then its name) written as "<file>": a line
// keeps why an operation on the user's file failed, never what the user named it.
QString withoutUserFile(const QString& text, const QString& path);

// Sends the lines to the given file instead of Paths::logFile(); an empty path goes back to it.
void setLogFilePath(const QString& path);
// The file lines go to now.
QString logFilePath();
// Makes sure every line written so far is in the file.
void flush();

} // namespace Logging
