/*
 * Turns each operation on the shortcuts into a chain of gsettings processes, each started from the
 * callback of the one before. read, add, remove and repoint take busy_, fetch the list through
 * readList, and then either collect bindings or build argument lists that runAll works off in
 * order. Each path that took busy_ clears it before the caller's callback runs, so that callback
 * can start the next operation. The text functions convert between word lists, GVariant text and
 * command lines; a command on its way to GNOME passes through both layers of quoting.
 */
#include "platform/GnomeCustomKeybindings.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <memory>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcGnomeKeybindings, "app.lumivo.GnomeCustomKeybindings")

namespace {

constexpr const char* listKey = "custom-keybindings";
// Bounds what run() decodes and hands on: 256 * 1024 = 262144 bytes, with the rest cut off.
constexpr int maximumOutputBytes = 256 * 1024;

// Wants a leading slash, then one or more segments that each end in a slash: "/a/b-1/" passes,
// "/a/b" and "//" do not.
bool isPlainPath(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^/([A-Za-z0-9_-]+/)+$"));
    return plain.match(path).hasMatch();
}

// Writes a GVariant string literal: it's becomes 'it\'s'. A backslash is escaped too, or it would
// change the meaning of the character after it when the text is read back.
QString quoted(const QString& text)
{
    QString out = QStringLiteral("'");
    for (const QChar ch : text) {
        if (ch == u'\'' || ch == u'\\')
            out += u'\\';
        out += ch;
    }
    return out + u'\'';
}

} // namespace

GnomeCustomKeybindings::GnomeCustomKeybindings(QString gsettingsProgram, QObject* parent)
    : QObject(parent)
    , program_(std::move(gsettingsProgram))
{
}

// Entries are recognised by comparing list items with this exact text, so a changed prefix would
// leave entries already in a user's settings unfound.
QString GnomeCustomKeybindings::entryPath(const QString& id)
{
    return QString::fromLatin1(basePath) + QStringLiteral("lumivo-%1/").arg(id);
}

// Walks the text with one index, a value and its separator per round. An empty array gives an
// empty list, which callers must tell apart from nullopt, the answer for text that is not an array
// of strings.
std::optional<QStringList> GnomeCustomKeybindings::parseStringArray(const QString& text)
{
    QString rest = text.trimmed();
    // An empty array has no element to show its type, so it is printed with the type in front:
    // "@as []" is cut down to "[]" here.
    if (rest.startsWith(QLatin1String("@as ")))
        rest = rest.mid(4).trimmed();
    if (!rest.startsWith(u'[') || !rest.endsWith(u']'))
        return std::nullopt;
    QStringList texts;
    qsizetype i = 1;
    // The index of the closing bracket. The loops stop before it, so it is never taken into a
    // value.
    const qsizetype end = rest.size() - 1;
    const auto skipSpaces = [&] {
        while (i < end && rest.at(i).isSpace())
            ++i;
    };
    skipSpaces();
    while (i < end) {
        const QChar quote = rest.at(i);
        if (quote != u'\'' && quote != u'"')
            return std::nullopt;
        ++i;
        QString value;
        bool closed = false;
        while (i < end) {
            const QChar ch = rest.at(i++);
            // The character after a backslash is taken as it is, so an escaped quote does not
            // close the string.
            if (ch == u'\\' && i < end) {
                value += rest.at(i++);
            } else if (ch == quote) {
                closed = true;
                break;
            } else {
                value += ch;
            }
        }
        if (!closed)
            return std::nullopt;
        texts.append(value);
        skipSpaces();
        // After a value only a comma or the end may follow: ['a' 'b'] is refused.
        if (i < end) {
            if (rest.at(i) != u',')
                return std::nullopt;
            ++i;
            skipSpaces();
        }
    }
    return texts;
}

QString GnomeCustomKeybindings::stringArrayText(const QStringList& texts)
{
    // Matches the form that parseStringArray strips again.
    if (texts.isEmpty())
        return QStringLiteral("@as []");
    QStringList items;
    for (const QString& text : texts)
        items.append(quoted(text));
    return QStringLiteral("[%1]").arg(items.join(QStringLiteral(", ")));
}

// Joins the words with spaces and quotes those with characters outside the plain set, so that they
// stay one word: /opt/a and x y become /opt/a 'x y'.
QString GnomeCustomKeybindings::commandLineText(const QStringList& command)
{
    QStringList words;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+,:=@-]+$"));
    for (QString word : command) {
        // The pattern needs at least one character, so an empty argument also lands here and is
        // written as '' instead of vanishing from the line.
        if (!plain.match(word).hasMatch()) {
            // A shell's single quotes hold everything but a single quote, which ends them.
            word.replace(u'\'', QStringLiteral("'\"'\"'"));
            // For it's the whole word comes out as 'it'"'"'s': close, a double-quoted single
            // quote, open again.
            word = u'\'' + word + u'\'';
        }
        words.append(word);
    }
    return words.join(u' ');
}

// Quoted and bare pieces that touch form one word: a "b c"'d' gives the two words a and b cd.
std::optional<QStringList> GnomeCustomKeybindings::splitCommandLine(const QString& text)
{
    QStringList words;
    QString word;
    // Kept apart from the word's text, because '' begins a word that has no characters and must
    // still be counted.
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u' ' || ch == u'\t' || ch == u'\n') {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
            continue;
        }
        inWord = true;
        if (ch == u'\\') {
            if (++i < text.size())
                word += text.at(i);
        } else if (ch == u'\'') {
            // Nothing is escaped inside single quotes, so the next one closes the piece. The index
            // is left on it and the outer loop steps past.
            const qsizetype close = text.indexOf(u'\'', i + 1);
            if (close < 0)
                return std::nullopt;
            word += text.mid(i + 1, close - i - 1);
            i = close;
        } else if (ch == u'"') {
            // Ends with the index on the closing quote, as the single-quote branch does. A
            // backslash before another character stays in the word: "\d" keeps both.
            for (++i;; ++i) {
                if (i >= text.size())
                    return std::nullopt;
                const QChar inner = text.at(i);
                if (inner == u'"')
                    break;
                // Inside double quotes a backslash escapes only these.
                if (inner == u'\\' && i + 1 < text.size()
                    && QStringView(u"$`\"\\\n").contains(text.at(i + 1)))
                    ++i;
                word += text.at(i);
            }
        } else {
            word += ch;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

// Starts one process and returns at once; next runs later with trimmed output. A process that
// cannot start reports only errorOccurred, and one that started ends in finished, so the two
// handlers do not both call next.
void GnomeCustomKeybindings::run(
    const QStringList& arguments, std::function<void(bool ok, const QString& output)> next)
{
    auto* process = new QProcess(this);
    process->setProgram(program_);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    connect(
        process, &QProcess::finished, this, [process, next](int code, QProcess::ExitStatus status) {
            // Deleted later because the process is still emitting this signal.
            process->deleteLater();
            const bool ok = status == QProcess::NormalExit && code == 0;
            // On failure the error stream takes the output's place, and callers pass it on as the
            // error text.
            const QByteArray output
                = ok ? process->readAllStandardOutput() : process->readAllStandardError();
            next(ok, QString::fromUtf8(output.left(maximumOutputBytes)).trimmed());
        });
    connect(process, &QProcess::errorOccurred, this, [process, next](QProcess::ProcessError error) {
        // A crash is reported here as well as through finished. Calling next for it in both places
        // would continue the chain twice.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        next(false, QStringLiteral("gsettings could not be started"));
    });
    process->start();
}

// Leaves busy_ to its callers, which must clear it when ok is false. One entry that is not a plain
// path fails the whole read, so no changed list is built from it.
void GnomeCustomKeybindings::readList(
    std::function<void(bool ok, QStringList list, QString error)> next)
{
    run({ QStringLiteral("get"), QString::fromLatin1(listSchema), QString::fromLatin1(listKey) },
        [next](bool ok, const QString& output) {
            if (!ok) {
                next(false, {}, output);
                return;
            }
            const std::optional<QStringList> list = parseStringArray(output);
            if (!list) {
                next(false, {},
                    QStringLiteral("GNOME's list of custom shortcuts has an unknown form"));
                return;
            }
            for (const QString& path : *list) {
                if (!isPlainPath(path)) {
                    next(false, {},
                        QStringLiteral(
                            "GNOME's list of custom shortcuts holds an entry that is not "
                            "a settings path"));
                    return;
                }
            }
            next(true, *list, QString());
        });
}

// Runs the first step and calls itself with the rest from the callback. The first failure ends the
// chain: later steps are not run, and those already done are not undone.
void GnomeCustomKeybindings::runAll(QList<QStringList> steps, Done done)
{
    if (steps.isEmpty()) {
        busy_ = false;
        done(true, QString());
        return;
    }
    const QStringList arguments = steps.takeFirst();
    run(arguments, [this, steps = std::move(steps), done](bool ok, const QString& output) mutable {
        if (!ok) {
            busy_ = false;
            qCWarning(lcGnomeKeybindings).noquote() << "gsettings failed:" << output;
            done(false, output.isEmpty() ? QStringLiteral("gsettings failed") : output);
            return;
        }
        runAll(std::move(steps), std::move(done));
    });
}

void GnomeCustomKeybindings::read(
    const QStringList& ids, std::function<void(bool ok, QList<Entry> present)> done)
{
    if (busy_) {
        done(false, {});
        return;
    }
    busy_ = true;
    readList([this, ids, done](bool ok, const QStringList& list, const QString&) {
        if (!ok) {
            busy_ = false;
            done(false, {});
            return;
        }
        QStringList wanted;
        // The result follows the order of ids, not of GNOME's list; an id that is not listed is
        // left out without an error.
        for (const QString& id : ids) {
            if (list.contains(entryPath(id)))
                wanted.append(id);
        }
        readBindings(wanted, {}, done);
    });
}

// Takes one id per round and carries the entries found so far along in the callback. A binding
// that cannot be read does not fail the operation: its entry is still reported, with an empty
// binding.
void GnomeCustomKeybindings::readBindings(
    QStringList ids, QList<Entry> present, std::function<void(bool ok, QList<Entry> present)> done)
{
    if (ids.isEmpty()) {
        busy_ = false;
        done(true, present);
        return;
    }
    const QString id = ids.takeFirst();
    run({ QStringLiteral("get"),
            QStringLiteral("%1:%2").arg(QString::fromLatin1(entrySchema), entryPath(id)),
            QStringLiteral("binding") },
        [this, id, ids, present, done](bool ok, const QString& output) mutable {
            QString binding = ok ? output : QString();
            // gsettings prints a string with its quotes, so '<Super>f' becomes <Super>f.
            if (binding.size() >= 2 && binding.startsWith(u'\'') && binding.endsWith(u'\''))
                binding = binding.mid(1, binding.size() - 2);
            // Only id and binding are filled in; name and command are not read and stay empty.
            present.append(Entry { id, QString(), {}, binding.left(128) });
            readBindings(std::move(ids), std::move(present), std::move(done));
        });
}

// The steps function runs only after a good read and while busy_ is held, so this object starts no
// other change between reading the list and writing it.
void GnomeCustomKeybindings::changeList(
    std::function<QList<QStringList>(QStringList& list)> steps, Done done)
{
    if (busy_) {
        done(false, QStringLiteral("another change of GNOME's shortcuts is under way"));
        return;
    }
    busy_ = true;
    readList([this, steps, done](bool ok, QStringList list, const QString& error) {
        if (!ok) {
            busy_ = false;
            done(false, error);
            return;
        }
        runAll(steps(list), done);
    });
}

// Makes three set steps per entry and one for the list, so two entries give seven steps. A failure
// on the way leaves the list unwritten.
void GnomeCustomKeybindings::add(const QList<Entry>& entries, Done done)
{
    changeList(
        [entries](QStringList& list) {
            QList<QStringList> steps;
            for (const Entry& entry : entries) {
                const QString schemaAtPath = QStringLiteral("%1:%2").arg(
                    QString::fromLatin1(entrySchema), entryPath(entry.id));
                steps.append({ QStringLiteral("set"), schemaAtPath, QStringLiteral("name"),
                    quoted(entry.name) });
                steps.append({ QStringLiteral("set"), schemaAtPath, QStringLiteral("command"),
                    quoted(commandLineText(entry.command)) });
                steps.append({ QStringLiteral("set"), schemaAtPath, QStringLiteral("binding"),
                    quoted(entry.binding) });
                // An entry already listed keeps its place and is not listed twice; only its keys
                // are written again.
                if (!list.contains(entryPath(entry.id)))
                    list.append(entryPath(entry.id));
            }
            // The list last: GNOME takes up an entry once it is listed, with its keys all set.
            steps.append({ QStringLiteral("set"), QString::fromLatin1(listSchema),
                QString::fromLatin1(listKey), stringArrayText(list) });
            return steps;
        },
        std::move(done));
}

// The reverse order of add(): the shortened list is written first, so an entry is no longer listed
// when its keys are reset. The resets run for each id given, listed or not.
void GnomeCustomKeybindings::remove(const QStringList& ids, Done done)
{
    changeList(
        [ids](QStringList& list) {
            for (const QString& id : ids)
                list.removeAll(entryPath(id));
            QList<QStringList> steps { { QStringLiteral("set"), QString::fromLatin1(listSchema),
                QString::fromLatin1(listKey), stringArrayText(list) } };
            for (const QString& id : ids) {
                steps.append({ QStringLiteral("reset-recursively"),
                    QStringLiteral("%1:%2").arg(QString::fromLatin1(entrySchema), entryPath(id)) });
            }
            return steps;
        },
        std::move(done));
}

void GnomeCustomKeybindings::repoint(const QStringList& ids, const QString& program,
    std::function<void(bool ok, int repointed)> done)
{
    if (busy_) {
        done(false, 0);
        return;
    }
    busy_ = true;
    readList([this, ids, program, done](bool ok, const QStringList& list, const QString&) {
        if (!ok) {
            busy_ = false;
            done(false, 0);
            return;
        }
        // Only listed entries go on, so one the user took out is not written to again.
        QStringList listed;
        for (const QString& id : ids) {
            if (list.contains(entryPath(id)))
                listed.append(id);
        }
        repointCommands(listed, program, {}, done);
    });
}

// Works in two phases: each round reads one command and may add a set step, and once no ids are
// left runAll writes them. Nothing is written before the last command has been read.
void GnomeCustomKeybindings::repointCommands(QStringList ids, QString program,
    QList<QStringList> steps, std::function<void(bool ok, int repointed)> done)
{
    if (ids.isEmpty()) {
        // Each step rewrites one entry, so their number is the count to report. It is taken before
        // the steps are moved away.
        const int repointed = int(steps.size());
        runAll(std::move(steps),
            [done, repointed](bool ok, const QString&) { done(ok, ok ? repointed : 0); });
        return;
    }
    const QString schemaAtPath
        = QStringLiteral("%1:%2").arg(QString::fromLatin1(entrySchema), entryPath(ids.takeFirst()));
    run({ QStringLiteral("get"), schemaAtPath, QStringLiteral("command") },
        [this, schemaAtPath, ids, program, steps, done](bool ok, const QString& output) mutable {
            // Brackets around the single printed string make it an array of one, so
            // parseStringArray can undo the GVariant quoting. splitCommandLine then undoes the
            // shell quoting beneath it.
            const std::optional<QStringList> value
                = ok ? parseStringArray(u'[' + output + u']') : std::nullopt;
            const std::optional<QStringList> command
                = value && value->size() == 1 ? splitCommandLine(value->first()) : std::nullopt;
            // A command that could not be read or split is passed over, not treated as a failure.
            // One that already starts with program needs no write.
            if (command && !command->isEmpty() && command->first() != program
                && QFileInfo(command->first()).fileName() == QLatin1String("lumivo")) {
                // With program /new/bin/lumivo, the command /old/bin/lumivo --toggle becomes
                // /new/bin/lumivo --toggle.
                const QStringList repointed = QStringList { program } + command->mid(1);
                steps.append({ QStringLiteral("set"), schemaAtPath, QStringLiteral("command"),
                    quoted(commandLineText(repointed)) });
            }
            repointCommands(std::move(ids), std::move(program), std::move(steps), std::move(done));
        });
}
