/*
 * Paints a row's name, and puts a line edit over it as a child while a rename runs. setRenaming()
 * opens and closes that field; its signals and the event filter lead to submit() and
 * exitCommand(), which leave the decision to ExplorerTextRules and report through the callbacks.
 * While field_ is set, the label is neither painted nor scrolled. A callback may close the field
 * in the middle of a call, so code that runs after one must not assume that field_ is still set.
 */
#include "ui/explorershared/ExplorerText.h"

#include "extensions/StringExtensions.h"
#include "ui/explorershared/ExplorerTextRules.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/WholeClusterText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcExplorerText, "app.lumivo.ExplorerText")

ExplorerText::ExplorerText(
    const Clock& clock, QString text, bool isRenaming, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , callbacks_(std::move(callbacks))
    , steps_(clock)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(textFont(QWidget::font()));
    setRenaming(isRenaming);
}

ExplorerText::~ExplorerText()
{
    // The field is a child widget, which Qt deletes after this body, so only the log entry is left
    // to do.
    if (field_)
        qCDebug(lcExplorerText) << "The name field is closed";
}

QFont ExplorerText::textFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(fontSize);
    font.setWeight(QFont::Normal);
    return font;
}

void ExplorerText::setText(const QString& text)
{
    if (text_ == text)
        return;
    // An open field keeps what was typed; only the label and the name that submit() compares with
    // change here.
    text_ = text;
    updateGeometry();
    update();
}

void ExplorerText::setRenaming(bool renaming)
{
    // The second test lets the field open again if it was destroyed while rename mode was still
    // on.
    if (renaming == isRenaming_ && (renaming == bool(field_)))
        return;
    isRenaming_ = renaming;
    if (renaming)
        openField();
    else
        closeField();
    update();
}

void ExplorerText::openField()
{
    if (!field_) {
        auto* field = new QLineEdit(this);
        field_ = field;
        field->setFrame(false);
        field->setAttribute(Qt::WA_TranslucentBackground);
        field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        field->setFont(font());
        field->setMinimumWidth(int(minFieldWidth));
        field->setGeometry(rect());
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this](const QString& typed) {
            if (callbacks_.validate)
                setShowsError(ExplorerTextRules::showsError(callbacks_.validate, typed));
        });
        connect(field, &QLineEdit::returnPressed, this, &ExplorerText::submit);
        field->show();
    }
    // Seeding a new field with a non-empty name emits textChanged, so validate sees the old name
    // too, before anything is typed.
    field_->setText(text_);
    // The field takes the keyboard a moment after it shows, as a platform field does.
    steps_.after(focusDelay, [this] {
        // The rename may have ended during the delay, which leaves no field to focus.
        if (!field_ || !isRenaming_)
            return;
        field_->setFocus(Qt::OtherFocusReason);
        field_->selectAll();
        qCDebug(lcExplorerText) << "The name field has the keyboard";
    });
}

void ExplorerText::closeField()
{
    if (!field_)
        return;
    field_->removeEventFilter(this);
    qCDebug(lcExplorerText) << "The name field is closed";
    // This can run inside the field's own signal or key event, so the field is hidden now and
    // deleted later by the event loop. Clearing the pointer at once lets paintEvent() draw the
    // label again.
    field_->hide();
    field_->deleteLater();
    field_.clear();
}

void ExplorerText::setShowsError(bool showsError)
{
    if (showsError_ == showsError)
        return;
    showsError_ = showsError;
    if (callbacks_.showsErrorChanged)
        callbacks_.showsErrorChanged(showsError);
}

void ExplorerText::submit()
{
    if (!field_)
        return;
    const auto outcome = ExplorerTextRules::submit(
        field_->text(), text_, showsError_, callbacks_.onRename,
        callbacks_.onExitRename ? callbacks_.onExitRename : [] {});
    // onExitRename may already have closed the field through setRenaming(false), hence the second
    // test.
    if (outcome == ExplorerTextRules::SubmitOutcome::exited && field_)
        field_->clearFocus();
}

void ExplorerText::exitCommand()
{
    // The rule clears this copy and not the member, so setShowsError() below still sees a change
    // and tells the row.
    bool showsError = showsError_;
    // Copied before the callback, because closeField() clears field_ while the widget itself lives
    // on until its deferred deletion.
    QPointer<QLineEdit> field = field_;
    ExplorerTextRules::exitCommand(
        showsError, callbacks_.onExitRename ? callbacks_.onExitRename : [] {});
    if (field)
        field->clearFocus();
    setShowsError(showsError);
}

bool ExplorerText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        exitCommand();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QSize ExplorerText::sizeHint() const
{
    // However long the name, no row is wider than this: only so much of it is measured.
    constexpr double widest = 4096;
    const QString shown = WholeClusterText::partReaching(unsuffixed(text_), font(), widest);
    const double width = std::min(WholeClusterText::naturalWidth(shown, font()), widest);
    // Rounded up so that the last character fits: a width of 80.2 asks for 81.
    return QSize(int(std::ceil(width)), QFontMetrics(font()).height());
}

QSize ExplorerText::minimumSizeHint() const
{
    return QSize(field_ ? int(minFieldWidth) : 0, QFontMetrics(font()).height());
}

void ExplorerText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (field_)
        field_->setGeometry(rect());
}

void ExplorerText::paintEvent(QPaintEvent*)
{
    if (field_)
        return;
    QPainter painter(this);
    // A long name is not shortened: it scrolls sideways, whole characters at its edges.
    const QString shown = unsuffixed(text_);
    // Worked out again at each paint, since the text or the width may have changed after the last
    // wheel turn.
    scroll_ = WholeClusterText::maxScroll(shown, font(), width(), scroll_);
    WholeClusterText::paint(painter, rect(), shown, font(),
        AdaptiveBackground::primaryTextColor(AdaptiveBackground::colorSchemeOf(palette())),
        scroll_);
}

void ExplorerText::wheelEvent(QWheelEvent* event)
{
    const double scroll = WholeClusterText::scrolledBy(
        scroll_, event->angleDelta(), unsuffixed(text_), font(), width());
    // An ignored wheel event goes on to the parent widget: during a rename, for a purely vertical
    // turn, and when the name would not move.
    if (field_ || event->angleDelta().x() == 0 || scroll == scroll_) {
        event->ignore();
        return;
    }
    scroll_ = scroll;
    update();
    event->accept();
}
