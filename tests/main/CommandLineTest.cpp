/*
 * Feeds argument lists to CommandLine::parse together with a made-up working folder and compares
 * the request, the error text, the action and the document paths that come back. The bulk is one
 * table, walked by a single loop; two smaller tests cover the launch markers and the usage and
 * version texts. The parser is called directly, without starting the program, so a failure here
 * points at the reading of arguments and not at the hand-over between processes.
 */
#include "main/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = SingleInstance::Action;
using Request = CommandLine::Request;

// One row of the table. The members are filled by position, so a row that expects an error must
// also write out an action and an empty document list to reach it.
struct ParseCase {
    const char* name;
    QStringList arguments; // after the program
    Request request;
    // Compared only in rows that expect Request::run; elsewhere the action and the documents are
    // fillers.
    Action action = Action::open;
    QStringList documents = {};
    QString error = {};
};

TEST(CommandLine, ReadsOptionsDocumentsAndErrors)
{
    // Order matters in several rows: "-v --help" gives the version, "--bogus --help" gives an
    // error, and "--help" after "--" is a document name. Relative names are joined to
    // /home/user/docs and tidied, so "../c.lumidoc" becomes /home/user/c.lumidoc.
    const ParseCase cases[] = {
        { "bare start", {}, Request::run },
        { "toggle", { "--toggle" }, Request::run, Action::toggleWindow },
        { "passthrough", { "--passthrough" }, Request::run, Action::togglePassthrough },
        { "toggle given twice", { "--toggle", "--toggle" }, Request::run, Action::toggleWindow },
        { "help", { "--help" }, Request::help },
        { "short help", { "-h" }, Request::help },
        { "version", { "--version" }, Request::version },
        { "short version", { "-v" }, Request::version },
        { "help beside other options", { "--toggle", "-h", "a.lumidoc" }, Request::help },
        { "the first of help and version decides", { "-v", "--help" }, Request::version },
        { "documents, relative and absolute", { "a.lumidoc", "/abs/b.lumidoc", "../c.lumidoc" },
            Request::run, Action::open,
            { "/home/user/docs/a.lumidoc", "/abs/b.lumidoc", "/home/user/c.lumidoc" } },
        { "a name starting with a dash after --", { "--", "-name.lumidoc", "--help" }, Request::run,
            Action::open, { "/home/user/docs/-name.lumidoc", "/home/user/docs/--help" } },
        { "a name starting with a dash as ./-name", { "./-name.lumidoc" }, Request::run,
            Action::open, { "/home/user/docs/-name.lumidoc" } },
        { "empty arguments are skipped", { "", "a.lumidoc" }, Request::run, Action::open,
            { "/home/user/docs/a.lumidoc" } },
        { "unknown long option", { "--helpme" }, Request::invalid, Action::open, {},
            "unknown option '--helpme'" },
        { "unknown short option", { "-x" }, Request::invalid, Action::open, {},
            "unknown option '-x'" },
        { "a lone dash", { "-" }, Request::invalid, Action::open, {}, "unknown option '-'" },
        { "an option with a value", { "--version=2" }, Request::invalid, Action::open, {},
            "unknown option '--version=2'" },
        { "an unknown option before help", { "--bogus", "--help" }, Request::invalid, Action::open,
            {}, "unknown option '--bogus'" },
        { "a name starting with a dash is no document", { "-name.lumidoc" }, Request::invalid,
            Action::open, {}, "unknown option '-name.lumidoc'" },
        { "toggle and passthrough together", { "--toggle", "--passthrough" }, Request::invalid,
            Action::open, {}, "--toggle and --passthrough cannot be given together" },
        { "toggle with a document", { "--toggle", "a.lumidoc" }, Request::invalid, Action::open, {},
            "--toggle takes no documents" },
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts with the program's own path, which must not come back as a document.
        const CommandLine parsed = CommandLine::parse(
            QStringList { "/usr/bin/lumivo" } + c.arguments, "/home/user/docs");
        EXPECT_EQ(parsed.request, c.request);
        EXPECT_EQ(parsed.error, c.error);
        // For help, version and errors the parsed arguments carry no promise, so they are left
        // unchecked.
        if (c.request != Request::run)
            continue;
        EXPECT_EQ(parsed.arguments.action, c.action);
        EXPECT_EQ(parsed.arguments.documentPaths, c.documents);
        // No row passes a launch marker, so both flags must stay false.
        EXPECT_FALSE(parsed.arguments.launchedAtLogin);
        EXPECT_FALSE(parsed.arguments.afterUpdate);
    }
}

TEST(CommandLine, KeepsTheMarkersOfALaunchAtLoginAndOfAnUpdate)
{
    // The markers stand after a document here and must neither be refused as unknown options nor
    // be added to the documents.
    const CommandLine parsed = CommandLine::parse(
        { "/usr/bin/lumivo", "a.lumidoc", "--launched-at-login", "--after-update" }, "/home/user");
    ASSERT_EQ(parsed.request, Request::run);
    EXPECT_TRUE(parsed.arguments.launchedAtLogin);
    EXPECT_TRUE(parsed.arguments.afterUpdate);
    EXPECT_EQ(parsed.arguments.documentPaths, QStringList { "/home/user/a.lumidoc" });
}

TEST(CommandLine, TheUsageNamesEveryOptionAndTheVersionTheProgram)
{
    const QString usage = CommandLine::usage();
    for (const char* option : { "--toggle", "--passthrough", "--help", "-h", "--version", "-v",
             "DOCUMENT", "--launched-at-login" })
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(CommandLine::versionText().startsWith(QStringLiteral("Lumivo ")));
    // The text ends its own line.
    EXPECT_TRUE(CommandLine::versionText().endsWith(u'\n'));
}

} // namespace
