#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// Tells the user, in message boxes above the overlay, what they must hear of: warnings the
// stores raise (a file set aside, a save that failed) and errors of operations they asked for.
// The log gets the box's title alone (a program text), never the message.
// The boxes are window-modal to the overlay but never stop the event loop. Warnings that come
// while a warning box is open join it; warnings that come before the overlay exists wait for
// it. Main thread only; connect signals of other threads to warn() with a queued connection.
class UserNotifier : public QObject {
    Q_OBJECT
public:
    explicit UserNotifier(QObject* parent = nullptr);
    ~UserNotifier() override;

    // The window the boxes open above; pending warnings are shown now.
    void setParentWindow(QWidget* window);

    void warn(const QString& message);
    // A box titled and headed by the message, with the details below it and one "OK" button.
    void showError(const QString& message, const QString& informativeText);

    QMessageBox* warningBox() const { return warningBox_; }
    // Every message shown so far, in order (for the log and for tests).
    const QStringList& shownMessages() const { return shownMessages_; }

signals:
    void messageShown(const QString& message);

private:
    QMessageBox* openBox(const QString& title, const QString& text, const QString& details);

    QPointer<QWidget> parentWindow_;
    QPointer<QMessageBox> warningBox_;
    QStringList pendingWarnings_;
    QStringList shownMessages_;
};
