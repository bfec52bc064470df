#pragma once

#include "main/AppDelegate.h"

#include <QString>
#include <QStringList>

// The process's command line, read before anything of the program starts:
//   lumivo [--toggle | --passthrough] [--launched-at-login] [DOCUMENT]... [-- DOCUMENT...]
// "-h"/"--help" and "-v"/"--version" ask for a text and nothing else; the first of them, or of
// an option that is not known, decides. An argument that starts with "-" is never a document:
// such a name comes after "--" (or as "./-name"). Documents are made absolute against the
// working directory.
struct CommandLine {
    enum class Request {
        run, // start, or hand the arguments to the running program
        help, // print usage() on standard output, exit 0
        version, // print versionText() on standard output, exit 0
        invalid, // print error on standard error, exit usageErrorStatus
    };

    static constexpr int usageErrorStatus = 2;

    Request request = Request::run;
    LaunchArguments arguments; // for run
    QString error; // for invalid: what was wrong, in a line

    // `arguments` as the process got them (the first is the program).
    static CommandLine parse(const QStringList& arguments, const QString& workingDirectory);

    static QString usage();
    // "Lumivo <version>".
    static QString versionText();
};
