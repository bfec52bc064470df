#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusError>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDBusPendingCall;
class QDBusPendingCallWatcher;
class QTemporaryDir;

// One script of this program run by KWin: its file is written atomically into a private
// temporary folder, off the main thread, then loaded over D-Bus (org.kde.KWin /Scripting) and
// run. A script of the same name left by an earlier run, or by an earlier object of this class,
// is replaced. The script is unloaded and its file removed when the object goes (KWin reads the
// file at a time of its own choosing after the script's start). Main thread only.
//
// KWin numbers a loaded script by how many scripts it holds, and serves it on the bus at a path
// made of that number (KWin 6: /Scripting/Script<N>, KWin 5: /<N>). Once a script loaded earlier
// is unloaded, a new one can get the number of a script still loaded: KWin then cannot serve it,
// and a run call at that path starts, or finds running, the other one. So the script runs only
// where no other script was served at its path before it was loaded; otherwise it is loaded
// again under a name of its own (a copy), which takes the next number, until a copy's path is
// its own. The copies that could not be reached are unloaded once one runs.
class KWinScript : public QObject {
    Q_OBJECT
public:
    // How many copies are tried before the script is given up.
    static constexpr int maxCopies = 8;

    // The name KWin knows the script by, and its JavaScript.
    KWinScript(QDBusConnection bus, QString name, QByteArray text, QObject* parent = nullptr);
    ~KWinScript() override;

    // Writes, loads and runs the script; says the outcome once through finished().
    void load();

    // The time since load() was called.
    qint64 elapsed() const { return started_.elapsed(); }
    // The name the running script has in KWin: the name given, or a copy's.
    const QString& runningName() const { return runningName_; }

    // A JavaScript string literal holding the text (JSON's quoting is JavaScript's).
    static QByteArray literal(const QString& text);
    // The numbers of the scripts KWin serves, read from the introspection of its root path (KWin
    // 5's children "<N>") or of /Scripting (KWin 6's children "Script<N>").
    static QSet<int> servedScriptIds(const QString& introspection, const QString& prefix);
    // The name of a copy: the name itself for the first, then "<name>-2", "<name>-3" and on.
    static QString copyName(const QString& name, int copy);

signals:
    // The script runs; or it does not, for the reason given.
    void finished(bool ok, const QString& failure);

private:
    void scriptWritten(std::shared_ptr<QTemporaryDir> folder);
    // What KWin answered about the paths it serves and the load of a copy.
    struct Placement;
    // Replaces a script of that copy's name, then loads the copy.
    void loadCopy(int copy, int attemptsLeft);
    // Reads the paths KWin serves and loads the copy.
    void placeCopy(int copy, int attemptsLeft);
    // Hands the call's answer to take(); the last answer of the placement goes on to placed().
    void awaitReply(const std::shared_ptr<Placement>& placement, const QDBusPendingCall& call,
        std::function<void(const QDBusPendingCallWatcher&)> take);
    // Runs the copy where its path is its own, else loads the next copy.
    void placed(const Placement& placement);
    // Where KWin serves a loaded script: KWin 6's path, or KWin 5's.
    enum class ScriptPath { Current, Legacy };
    void runScript(int copy, int id, ScriptPath path);
    void fail(const QString& failure);
    // Unloads the copies loaded but not running.
    void unloadStrandedCopies();
    void unload(const QString& name);
    // A D-Bus error that says the called object is not there (an older KWin's path).
    static bool isMissingObject(QDBusError::ErrorType type);

    QDBusConnection bus_;
    QString name_;
    QByteArray text_;
    std::shared_ptr<QTemporaryDir> folder_;
    QElapsedTimer started_;
    // The names of the copies KWin holds, and the one that runs.
    QStringList loadedNames_;
    QString runningName_;
};
