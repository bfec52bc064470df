#pragma once

#include "platform/DesktopIconsSetting.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QProcess;
class SerialQueue;

// Hides the icons on the desktop through the running desktop's own setting, and shows them again
// with the value the user had before. Nothing of the user's files is touched: only the setting.
//
// toggle() returns at once; the settings tool runs as a child process with an argument list, and
// a run that does not end within the time-out is stopped and counts as failed. The state is kept
// per desktop in an owner-only file in the configuration folder ("desktop-icons.json": whether
// this program hid the icons and the value it replaced), written atomically on a worker thread,
// and it flips only when the setting was changed. Values read back, from the tool or the file,
// are checked against the setting's type before use. A failure changes no state and is told
// (userWarning()); so is a desktop without such a setting, where nothing is changed. A toggle
// asked for while one runs is ignored. Main thread only.
class DesktopIcons : public QObject {
    Q_OBJECT
public:
    struct Options {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        int timeoutMs = 10000;
    };

    // For the program's own environment.
    explicit DesktopIcons(QObject* parent = nullptr);
    explicit DesktopIcons(Options options, QObject* parent = nullptr);
    ~DesktopIcons() override;

    void toggle();
    bool isBusy() const { return busy_; }

    // The configuration folder's "desktop-icons.json".
    static QString stateFilePath();

signals:
    // After every toggle: whether the icons were hidden or shown as asked.
    void finished(bool succeeded);
    void userWarning(const QString& message);

private:
    struct Remembered {
        bool hidden = false;
        std::optional<QString> previous;
    };
    struct ToolResult {
        bool succeeded = false;
        QString output;
        QString error;
    };
    using ToolCallback = std::function<void(const ToolResult&)>;

    void stateRead(const QByteArray& bytes, const QString& readError);
    void hide();
    void show(const Remembered& remembered);
    void saveState(bool hidden, std::optional<QString> previous,
        std::function<void(const QString& error)> then);
    void runTool(const QStringList& arguments, ToolCallback then);
    void fail(const QString& message);
    void succeed();

    Options options_;
    std::optional<DesktopIconsSetting> setting_;
    std::unique_ptr<SerialQueue> queue_;
    bool busy_ = false;
    // The whole state file as read, other desktops' entries included.
    QByteArray stateBytes_;
    QProcess* process_ = nullptr;
};
