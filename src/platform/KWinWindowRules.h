#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

class QTemporaryDir;

// Asks KWin to keep the windows of this program with one title above other windows, on every
// virtual desktop and out of the taskbar, the pager and the task switcher, and to send each to
// the output under the pointer when it is shown: a native Wayland window cannot ask for any of
// these itself (Qt's xdg-shell toplevel has no words for them). It
// does so through a script of its own, loaded over D-Bus (org.kde.KWin /Scripting), that sets
// them on the matching windows present and on each one that comes later, so a window shown again
// (a new toplevel under Wayland) gets them too. The script's file is written atomically into a
// private temporary folder, off the main thread, and removed with the rules (KWin reads it at a
// time of its own choosing after the script's start). A script of
// the same name left by an earlier run is replaced. Main thread only.
class KWinWindowRules : public QObject {
    Q_OBJECT
public:
    // The name KWin knows the script by.
    static constexpr const char* pluginName = "lumivo-overlay";

    // Windows whose resource class (the program's desktop file name) and title are these.
    KWinWindowRules(
        QDBusConnection bus, QString resourceClass, QString title, QObject* parent = nullptr);
    // Unloads the script: the rules end with the program.
    ~KWinWindowRules() override;

    // Writes and loads the script; says the outcome once through loaded().
    void load();

    // The script's text: the two names go in as JavaScript string literals.
    static QByteArray scriptText(const QString& resourceClass, const QString& title);

signals:
    void loaded(bool ok);

private:
    void scriptWritten(std::shared_ptr<QTemporaryDir> folder);
    void replaceScript(int attemptsLeft);
    // Where KWin serves a loaded script: KWin 6's path, or KWin 5's.
    enum class ScriptPath { Current, Legacy };
    void runScript(int id, ScriptPath path);
    // A D-Bus error that says the called object is not there (an older KWin's path).
    static bool isMissingObject(QDBusError::ErrorType type);
    void finish(bool ok, const QString& failure = QString());

    QDBusConnection bus_;
    QString resourceClass_;
    QString title_;
    std::shared_ptr<QTemporaryDir> folder_;
    QElapsedTimer started_;
    bool isLoaded_ = false;
};
