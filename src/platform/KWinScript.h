#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusError>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

class QTemporaryDir;

// One script of this program run by KWin: its file is written atomically into a private
// temporary folder, off the main thread, then loaded over D-Bus (org.kde.KWin /Scripting) and
// run. A script of the same name left by an earlier run, or by an earlier object of this class,
// is replaced. The script is unloaded and its file removed when the object goes (KWin reads the
// file at a time of its own choosing after the script's start). Main thread only.
class KWinScript : public QObject {
    Q_OBJECT
public:
    // The name KWin knows the script by, and its JavaScript.
    KWinScript(QDBusConnection bus, QString name, QByteArray text, QObject* parent = nullptr);
    ~KWinScript() override;

    // Writes, loads and runs the script; says the outcome once through finished().
    void load();

    // The time since load() was called.
    qint64 elapsed() const { return started_.elapsed(); }

    // A JavaScript string literal holding the text (JSON's quoting is JavaScript's).
    static QByteArray literal(const QString& text);

signals:
    // The script runs; or it does not, for the reason given.
    void finished(bool ok, const QString& failure);

private:
    void scriptWritten(std::shared_ptr<QTemporaryDir> folder);
    void replaceScript(int attemptsLeft);
    // Where KWin serves a loaded script: KWin 6's path, or KWin 5's.
    enum class ScriptPath { Current, Legacy };
    void runScript(int id, ScriptPath path);
    // A D-Bus error that says the called object is not there (an older KWin's path).
    static bool isMissingObject(QDBusError::ErrorType type);

    QDBusConnection bus_;
    QString name_;
    QByteArray text_;
    std::shared_ptr<QTemporaryDir> folder_;
    QElapsedTimer started_;
    bool isLoaded_ = false;
};
