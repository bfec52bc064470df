#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class ToggleRow;
class UpdateManager;

// The palette's updates page: the switch for automatic checks, the running version and what
// the last check found, "Update Now" with the download's progress, and the release notes. It
// checks for updates each time it is made, whatever the switch says. What the last successful
// check found stays shown, "Update Now" included; a check of its own that fails is told in red
// below it (not while no service is set: then nothing is asked), as is an update attempt that
// failed. A copy the system's package manager installed is never offered a download: the page
// says that its updates come from the package manager. Main thread only.
class UpdateView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* managedCopyText
        = "This copy is managed outside Lumivo: update it the way it was installed.";
    static constexpr const char* packagedCopyText
        = "This copy was installed by the system's package manager: updates come from it "
          "(with the system's other updates, or apt upgrade).";

    // `openLink` opens a feature's link (the caller hides the overlay so the browser shows).
    UpdateView(UpdateManager& manager, std::function<void(const QUrl&)> openLink,
        QWidget* parent = nullptr);

    // Visible texts of the status block, top to bottom (for tests).
    QStringList statusTexts() const;
    QPushButton* updateButton() const { return updateButton_; }
    QWidget* whatsNew() const { return whatsNew_; }

private:
    void checkForUpdates();
    void rebuildStatus();
    QWidget* makeUpdateRow();
    void rebuildWhatsNew();

    UpdateManager& manager_;
    std::function<void(const QUrl&)> openLink_;
    bool isChecking_ = false;
    QString checkFailure_;

    ToggleRow* toggleRow_ = nullptr;
    QWidget* status_ = nullptr;
    QVBoxLayout* statusLayout_ = nullptr;
    QPushButton* updateButton_ = nullptr;
    QWidget* whatsNewDivider_ = nullptr;
    QWidget* whatsNew_ = nullptr;
    QVBoxLayout* whatsNewLayout_ = nullptr;
};
