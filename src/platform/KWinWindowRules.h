#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>

class KWinScript;

// Asks KWin to keep the windows of this program with one title above other windows, on every
// virtual desktop and out of the taskbar, the pager and the task switcher, and to send each to
// the output under the pointer when it is shown: a native Wayland window cannot ask for any of
// these itself (Qt's xdg-shell toplevel has no words for them). It does so through a script of
// its own (KWinScript), that sets them on the matching windows present and on each one that comes
// later, so a window shown again (a new toplevel under Wayland) gets them too. The script lives as
// long as the rules. Main thread only.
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

    // More JavaScript for the same script, run after the rules: it lives as long as they do.
    // Before load().
    void appendScript(QByteArray text);

    // Writes and loads the script; says the outcome once through loaded().
    void load();

    // The script's text: the two names go in as JavaScript string literals.
    static QByteArray scriptText(const QString& resourceClass, const QString& title);

signals:
    void loaded(bool ok);

private:
    void finish(bool ok, const QString& failure);

    QDBusConnection bus_;
    QString resourceClass_;
    QString title_;
    QByteArray appended_;
    std::unique_ptr<KWinScript> script_;
};
