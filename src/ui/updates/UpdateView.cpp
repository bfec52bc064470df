/*
 * Builds the updates page around two blocks that are emptied and refilled from the manager's
 * state: the status, redrawn on version, download, install and error signals, and the release
 * notes, which follow the version state alone. The constructor lays out the frame, connects the
 * signals and starts a check, whose callbacks record the outcome in isChecking_ and checkFailure_
 * for rebuildStatus to read. The notes grow above a zero-height marker: scroll bar signals queue
 * showMoreReleases, and the inserted entries change the scroll range, which can in turn ask for
 * the next step.
 */
#include "ui/updates/UpdateView.h"

#include "services/UpdateManager.h"
#include "ui/settings/ToggleRow.h"
#include "ui/updates/FeatureItem.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcUpdateView, "app.lumivo.UpdateView")

namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QLabel* label(const QString& text, QWidget* parent, const QString& style = {})
{
    auto* result = new QLabel(text, parent);
    // Versions, notices and error messages pass through here; as plain text, a "<b>" in them is
    // shown literally and not read as markup.
    result->setTextFormat(Qt::PlainText);
    result->setWordWrap(true);
    if (!style.isEmpty())
        result->setStyleSheet(style);
    return result;
}

QLabel* headline(const QString& text, QWidget* parent)
{
    QLabel* result = label(text, parent);
    QFont font = result->font();
    font.setBold(true);
    result->setFont(font);
    return result;
}

const QString secondaryStyle = QStringLiteral("color: palette(mid);");
const QString errorStyle = QStringLiteral("color: #d70015;");
const QString greenStyle = QStringLiteral("color: #248a3d;");

QWidget* progressRow(const QString& text, double fraction, bool busy, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar(row);
    bar->setTextVisible(false);
    // A range of 0 to 0 makes QProgressBar show a busy animation. Otherwise the fraction is scaled
    // to thousandths, so 0.25 sets the bar to 250.
    bar->setRange(0, busy ? 0 : 1000);
    if (!busy)
        bar->setValue(int(fraction * 1000));
    layout->addWidget(label(text, row));
    layout->addWidget(bar);
    return row;
}

void clear(QVBoxLayout* layout)
{
    // takeAt passes ownership of the layout item to the caller, hence the delete below; on an
    // empty layout it returns null, which ends the loop.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deletion waits for the event loop because a rebuild could run while one of these widgets
        // is still emitting, as when a click on the update button changes the manager's state at
        // once.
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

} // namespace

UpdateView::UpdateView(
    UpdateManager& manager, std::function<void(const QUrl&)> openLink, QWidget* parent)
    : QWidget(parent)
    , manager_(manager)
    , openLink_(std::move(openLink))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(20, 20, 20, 20);

    // The row reads and writes the manager directly, so the page keeps no copy of the switch; the
    // refresh connected below covers changes made elsewhere.
    toggleRow_ = new ToggleRow(
        QStringLiteral("Disable Update Checks"),
        [this] { return manager_.disableCheckForUpdates(); },
        [this](bool on) { manager_.setDisableCheckForUpdates(on); },
        QStringLiteral("When enabled, Lumivo will no longer auto-check for updates."), this);
    layout->addWidget(toggleRow_);
    layout->addWidget(divider(this));

    status_ = new QWidget(this);
    statusLayout_ = new QVBoxLayout(status_);
    statusLayout_->setContentsMargins(0, 0, 0, 0);
    statusLayout_->setSpacing(8);
    layout->addWidget(status_);

    whatsNewDivider_ = divider(this);
    layout->addWidget(whatsNewDivider_);
    whatsNew_ = new QWidget(this);
    whatsNewLayout_ = new QVBoxLayout(whatsNew_);
    whatsNewLayout_->setContentsMargins(0, 0, 0, 0);
    whatsNewLayout_->setSpacing(16);
    layout->addWidget(whatsNew_);
    layout->addStretch(1);

    // The signals in this list must share one signature, or the list's type cannot be deduced.
    // versionStateChanged also drives the release notes, through its own connection below.
    for (auto signal : { &UpdateManager::versionStateChanged, &UpdateManager::downloadStateChanged,
             &UpdateManager::installingChanged, &UpdateManager::errorMessageChanged })
        connect(&manager_, signal, this, &UpdateView::rebuildStatus);
    connect(&manager_, &UpdateManager::versionStateChanged, this, &UpdateView::rebuildWhatsNew);
    connect(
        &manager_, &UpdateManager::disableCheckForUpdatesChanged, toggleRow_, &ToggleRow::refresh);

    // The manager may already hold a history, so the notes are shown before the new check answers.
    // The status needs no call of its own here: checkForUpdates draws it.
    rebuildWhatsNew();
    checkForUpdates();
}

void UpdateView::checkForUpdates()
{
    // The flag is raised and the busy row drawn before the manager is asked, so that even an
    // immediate answer is drawn last and not overwritten by "Checking".
    isChecking_ = true;
    checkFailure_.clear();
    rebuildStatus();
    // An answer can arrive after the page is gone. The QPointer is null by then, and both
    // callbacks test it before they touch a member.
    QPointer<UpdateView> self(this);
    // The first callback ends the busy state and redraws. The second only stores the reason, which
    // appears at the next rebuildStatus.
    manager_.checkForUpdates(
        [self](bool) {
            if (!self)
                return;
            self->isChecking_ = false;
            self->rebuildStatus();
        },
        [self](const QString& reason) {
            // Without a service nothing was asked: there is no failure to tell.
            if (self && self->manager_.isUpdateServiceSet())
                self->checkFailure_ = reason;
        });
}

void UpdateView::rebuildStatus()
{
    clear(statusLayout_);
    // The button was just scheduled for deletion, so the pointer is dropped with it. It stays null
    // unless makeUpdateRow runs below, so updateButton() is non-null only while an update is on
    // offer.
    updateButton_ = nullptr;
    statusLayout_->addWidget(headline(QStringLiteral("Status"), status_));
    statusLayout_->addWidget(
        label(QStringLiteral("Current version: ") + manager_.currentVersion(), status_));
    if (manager_.isPackaged())
        statusLayout_->addWidget(
            label(QString::fromLatin1(packagedCopyText), status_, secondaryStyle));

    const std::optional<QString> latest = manager_.latestVersion();
    // The first match wins: a running check hides any offer, and an offer is then narrowed to
    // downloading, installing, not installable by this copy, or ready to start. When no check runs
    // and no version is known, none of the branches adds a line.
    if (isChecking_) {
        statusLayout_->addWidget(
            progressRow(QStringLiteral("Checking for updates..."), 0, true, status_));
    } else if (manager_.isUpdateAvailable() && latest) {
        statusLayout_->addWidget(
            label(QStringLiteral("A new version (%1) is available!").arg(*latest), status_));
        if (manager_.isDownloading()) {
            statusLayout_->addWidget(progressRow(
                QStringLiteral("Downloading..."), manager_.downloadProgress(), false, status_));
        } else if (manager_.isInstalling()) {
            statusLayout_->addWidget(
                progressRow(QStringLiteral("Installing..."), 0, true, status_));
        } else if (!manager_.canInstallUpdates()) {
            // A packaged copy was told above where its updates come from.
            if (!manager_.isPackaged())
                statusLayout_->addWidget(
                    label(QString::fromLatin1(managedCopyText), status_, secondaryStyle));
        } else {
            // makeUpdateRow sets updateButton_, so it has to run before the timer below captures
            // the pointer. The button is also the timer's context: if a rebuild deletes it first,
            // the call is dropped.
            statusLayout_->addWidget(makeUpdateRow());
            // Where the button landed, once shown and laid out (the end-to-end cases click it
            // there): the layout shows the row on a later turn, before this runs.
            QTimer::singleShot(0, updateButton_, [button = updateButton_] {
                if (button->isVisible())
                    qCDebug(lcUpdateView)
                        << "Update Now offered at" << button->mapToGlobal(button->rect().center());
            });
        }
    } else if (latest) {
        statusLayout_->addWidget(
            label(QStringLiteral("✓ You're up to date!"), status_, greenStyle));
    }
    // What the last successful check found stays; this page's own failed check is told below.
    if (!isChecking_ && !checkFailure_.isEmpty()) {
        statusLayout_->addWidget(label(
            QStringLiteral("Could not check for updates: ") + checkFailure_, status_, errorStyle));
    }
    // Unlike the page's own check failure, the manager's message is shown during a check as well,
    // and both can stand together.
    if (!manager_.errorMessage().isEmpty())
        statusLayout_->addWidget(label(manager_.errorMessage(), status_, errorStyle));
}

QWidget* UpdateView::makeUpdateRow()
{
    auto* row = new QWidget(status_);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    updateButton_ = new QPushButton(QStringLiteral("Update Now"), row);
    updateButton_->setDefault(true);
    updateButton_->setCursor(Qt::PointingHandCursor);
    // The click goes straight to the manager. Progress comes back through its signals, and
    // rebuildStatus then replaces this row.
    connect(
        updateButton_, &QPushButton::clicked, &manager_, &UpdateManager::downloadAndInstallUpdate);
    rowLayout->addWidget(updateButton_);
    rowLayout->addWidget(
        label(QStringLiteral("Usually takes around 15 seconds"), row, secondaryStyle));
    rowLayout->addStretch(1);
    return row;
}

// Starts the list over with its first step of releases; an absent history counts as an empty one.
// moreMarker_ doubles as the sign that a list stands, so the early return is taken only when there
// is something to keep.
void UpdateView::rebuildWhatsNew()
{
    // Every release received is listed, the running one and older ones included.
    std::vector<VersionDetails> releases
        = manager_.versionHistory().value_or(std::vector<VersionDetails> {});
    // The same notes again (this page's own check) keep what is built and where the user is.
    if (moreMarker_ && releases == releases_)
        return;
    // The marker is deleted along with the entries, so its pointer must be reset. A step queued
    // earlier may still fire: it returns when there is no marker, or else adds one more step to
    // the new list.
    clear(whatsNewLayout_);
    moreMarker_ = nullptr;
    moreQueued_ = false;
    releases_ = std::move(releases);
    shownReleases_ = 0;
    whatsNewDivider_->setVisible(!releases_.empty());
    whatsNew_->setVisible(!releases_.empty());
    if (releases_.empty())
        return;
    whatsNewLayout_->addWidget(headline(QStringLiteral("What's New"), whatsNew_));
    moreMarker_ = new QWidget(whatsNew_);
    moreMarker_->setFixedHeight(0);
    whatsNewLayout_->addWidget(moreMarker_);
    showMoreReleases();
}

void UpdateView::showMoreReleases()
{
    // Cleared before building, so that the range change this step causes can queue the next one.
    moreQueued_ = false;
    if (!moreMarker_)
        return;
    // Built and laid out a step at a time: the scroll area sizes the page from every widget
    // in it, and thousands of rich-text lines at once would hold the overlay for seconds.
    const std::size_t end = std::min(releases_.size(), shownReleases_ + releasesPerStep);
    // Each insert at the marker's index pushes the marker down by one, which keeps the entries in
    // the history's order. With 45 releases the steps end at 20, 40 and 45.
    for (; shownReleases_ < end; ++shownReleases_)
        whatsNewLayout_->insertWidget(
            whatsNewLayout_->indexOf(moreMarker_), makeReleaseEntry(releases_[shownReleases_]));
    qCDebug(lcUpdateView) << "Release notes built:" << shownReleases_ << "of" << releases_.size();
    // Even at zero height a visible marker would take the layout's spacing, so it is hidden when
    // nothing more follows.
    if (shownReleases_ == releases_.size())
        moreMarker_->hide();
}

void UpdateView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The palette puts the page in a scroll area once it is made: followed from the first show.
    if (scrollBar_)
        return;
    // The scroll area is not the direct parent, since its viewport lies between, so the search
    // climbs the ancestors. Outside a scroll area nothing is connected and the list stays at its
    // first step.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(widget)) {
            scrollBar_ = area->verticalScrollBar();
            connect(scrollBar_, &QScrollBar::valueChanged, this, &UpdateView::followScroll);
            connect(scrollBar_, &QScrollBar::rangeChanged, this, &UpdateView::followScroll);
            // The signals tell only of later changes, so the position at the first show is tested
            // by hand.
            followScroll();
            return;
        }
    }
}

void UpdateView::followScroll()
{
    // More releases once the end of those built is within a page of the view; the range
    // changes after each step's layout, so the next step waits for the last one to be laid out.
    if (!moreMarker_ || shownReleases_ == releases_.size() || !scrollBar_)
        return;
    // With a maximum of 3000 and a page step of 600, building resumes from value 2400. Notes that
    // fit without scrolling have a maximum of 0 and pass at once. moreQueued_ folds several
    // signals into one step.
    if (scrollBar_->maximum() - scrollBar_->value() <= scrollBar_->pageStep() && !moreQueued_) {
        moreQueued_ = true;
        // Deferred to a later turn, so that widgets are not added in the middle of the layout that
        // changed the range.
        QTimer::singleShot(0, this, &UpdateView::showMoreReleases);
    }
}

// Stacks the version, the ticked features and then the notices. Features may carry links, so each
// FeatureItem gets its own copy of openLink_; notices are plain labels. The stretch of 1 gives the
// text the width left beside its sign.
QWidget* UpdateView::makeReleaseEntry(const VersionDetails& release)
{
    auto* entry = new QWidget(whatsNew_);
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->setContentsMargins(4, 0, 0, 0);
    entryLayout->setSpacing(8);
    entryLayout->addWidget(
        label(QStringLiteral("Version ") + release.version, entry, secondaryStyle));
    for (const QString& feature : release.features) {
        auto* row = new QWidget(entry);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 2, 0, 2);
        rowLayout->setSpacing(8);
        rowLayout->addWidget(label(QStringLiteral("✓"), row, greenStyle), 0, Qt::AlignTop);
        rowLayout->addWidget(new FeatureItem(feature, openLink_, row), 1);
        entryLayout->addWidget(row);
    }
    for (const QString& notice : release.notices) {
        auto* row = new QWidget(entry);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(4);
        rowLayout->addWidget(label(QStringLiteral("⚠"), row, QStringLiteral("color: #b58900;")));
        rowLayout->addWidget(label(notice, row), 1);
        entryLayout->addWidget(row);
    }
    return entry;
}

// Walks the layout and not the children of status_, because widgets from the previous build remain
// children until their deferred deletion. Within a row labels come before buttons, so the time
// hint precedes "Update Now".
QStringList UpdateView::statusTexts() const
{
    QStringList texts;
    for (int i = 0; i < statusLayout_->count(); ++i) {
        QWidget* widget = statusLayout_->itemAt(i)->widget();
        if (!widget)
            continue;
        if (auto* own = qobject_cast<QLabel*>(widget))
            texts << own->text();
        for (const QLabel* child : widget->findChildren<QLabel*>())
            texts << child->text();
        for (const QPushButton* button : widget->findChildren<QPushButton*>())
            texts << button->text();
    }
    return texts;
}
