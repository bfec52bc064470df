#pragma once

#include "services/VersionInfo.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollBar;
class QVBoxLayout;
class ToggleRow;
class UpdateManager;

// The palette's updates page: the switch for automatic checks, the running version and what
// the last check found, "Update Now" with the download's progress, and the release notes. It
// checks for updates each time it is made, whatever the switch says. What the last successful
// check found stays shown, "Update Now" included; a check of its own that fails is told in red
// below it (not while no service is set: then nothing is asked), as is an update attempt that
// failed. A copy the system's package manager installed is never offered a download: the page
// says that its updates come from the package manager. In a scroll area the release notes are
// built a few releases at a time as the user scrolls near their end, so a long history shows at
// once and keeps the overlay answering; every release stays reachable. Main thread only.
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
    // How many releases of the history are built so far (for tests).
    int shownReleaseCount() const { return int(shownReleases_); }

    // Releases built each time the end of the notes comes into view.
    static constexpr std::size_t releasesPerStep = 20;

private:
    void checkForUpdates();
    void rebuildStatus();
    QWidget* makeUpdateRow();
    void rebuildWhatsNew();
    void showMoreReleases();
    QWidget* makeReleaseEntry(const VersionDetails& release);
    void followScroll();
    void showEvent(QShowEvent* event) override;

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
    // The releases of the last answer, and how many of them are built above `moreMarker_`.
    std::vector<VersionDetails> releases_;
    std::size_t shownReleases_ = 0;
    // Where the next releases go: below those built.
    QWidget* moreMarker_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    bool moreQueued_ = false;
};
