/*
 * Creates every part of a shortcut editor once and afterwards only switches their contents and
 * visibility. Clicks go to the ShortcutRecorder, which holds the binding and the recording state.
 * Its changed() signal and two signals of the KeybindingsManager lead back to refresh(), which
 * works out the whole display from the recorder and the hover flag, so no button handler touches
 * the widgets itself. Hiding or destroying the editor stops the recording.
 */
#include "ui/shortcuts/ConfigurableKeybindingView.h"

#include "models/ShortcutText.h"
#include "services/KeybindingsManager.h"
#include "ui/shortcuts/ShortcutRecorder.h"
#include "ui/widgets/KeyCapsView.h"
#include "ui/widgets/SymbolImages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr double iconSide = 14;

// Rendered at the widget's device pixel ratio, so that the symbol stays sharp on a scaled screen.
QPixmap symbolPixmap(const QString& name, const QColor& color, const QWidget& widget)
{
    return QPixmap::fromImage(
        SymbolImages::render(name, iconSide, color, widget.devicePixelRatioF()));
}

QToolButton* iconButton(const QString& symbol, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setIcon(
        QIcon(symbolPixmap(symbol, parent->palette().color(QPalette::WindowText), *parent)));
    button->setIconSize(QSize(iconSide, iconSide));
    button->setCursor(Qt::PointingHandCursor);
    // Starts hidden; refresh() shows it once the row is hovered and the action applies.
    button->hide();
    return button;
}

QPushButton* textButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPointSizeF(10);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { color: #0a84ff; border: none; padding: 0 "
                                         "4px; background: transparent; }"));
    return button;
}

} // namespace

ConfigurableKeybindingView::ConfigurableKeybindingView(std::shared_ptr<BaseCommand> command,
    KeybindingsManager& keybindingsManager, CommandRegistry& commandRegistry,
    const Keybinding& currentKeybinding, QWidget* parent)
    : QWidget(parent)
    , recorder_(std::make_unique<ShortcutRecorder>(
          std::move(command), keybindingsManager, commandRegistry, currentKeybinding, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    recordButton_ = iconButton(
        QStringLiteral("record.circle"), QStringLiteral("Assign a new shortcut"), this);
    removeButton_
        = iconButton(QStringLiteral("trash"), QStringLiteral("Remove this shortcut"), this);
    resetButton_ = iconButton(
        QStringLiteral("arrow.uturn.backward"), QStringLiteral("Reset to default shortcut"), this);
    // Empty for now: the refresh() that ends the constructor fills in the caps.
    caps_ = new KeyCapsView(Keybinding(), this);
    conflictMark_ = new QLabel(this);
    conflictMark_->setPixmap(
        symbolPixmap(QStringLiteral("exclamationmark.triangle.fill"), QColor(Qt::red), *this));
    recordingButton_ = textButton(QStringLiteral("Recording..."), this);
    assignButton_ = textButton(QStringLiteral("Assign Shortcut"), this);
    // The order of this list is the order in the row. Hidden parts take no room in the layout, so
    // whichever are shown close up.
    for (QWidget* part : std::initializer_list<QWidget*> { recordButton_, removeButton_,
             resetButton_, caps_, conflictMark_, recordingButton_, assignButton_ })
        layout->addWidget(part);

    ShortcutRecorder& recorder = *recorder_;
    // One button for both directions: clicked during a recording, it ends it.
    connect(recordButton_, &QToolButton::clicked, this, [&recorder] {
        if (recorder.isRecording())
            recorder.stopRecording();
        else
            recorder.startRecording();
    });
    connect(
        removeButton_, &QToolButton::clicked, this, [&recorder] { recorder.removeKeybinding(); });
    connect(resetButton_, &QToolButton::clicked, this, [&recorder] { recorder.resetKeybinding(); });
    connect(
        recordingButton_, &QPushButton::clicked, this, [&recorder] { recorder.stopRecording(); });
    connect(assignButton_, &QPushButton::clicked, this, [&recorder] { recorder.startRecording(); });
    connect(
        recorder_.get(), &ShortcutRecorder::changed, this, &ConfigurableKeybindingView::refresh);
    // A change to another command's shortcut can start or end a conflict here while this recorder
    // stays as it was, so the manager is followed too.
    connect(&keybindingsManager, &KeybindingsManager::conflictingKeybindingsChanged, this,
        &ConfigurableKeybindingView::refresh);
    connect(&keybindingsManager, &KeybindingsManager::keybindingsChanged, this,
        &ConfigurableKeybindingView::refresh);
    refresh();
}

ConfigurableKeybindingView::~ConfigurableKeybindingView()
{
    // The recording ends while the editor is still whole.
    disconnect(recorder_.get(), nullptr, this, nullptr);
    // With the signals cut, nothing the recorder emits here reaches refresh(). The recorder and
    // the child widgets still exist, as they are destroyed only after this body.
    recorder_->stopRecording();
}

void ConfigurableKeybindingView::setHovering(bool hovering)
{
    if (hovering == isHovering_)
        return;
    isHovering_ = hovering;
    refresh();
}

QStringList ConfigurableKeybindingView::shownCaps() const
{
    return caps_->keyCaps();
}

void ConfigurableKeybindingView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Qt also sends this event when a visible editor's parent is hidden, so closing the page or
    // filtering out the row ends the recording as well.
    recorder_->stopRecording();
}

// Recording, no shortcut and an assigned shortcut exclude each other, and recording wins. A
// hovered row with a shortcut, not recording, shows record, remove, the caps and, if canReset()
// allows, reset; without hover, an empty one shows only "Assign Shortcut".
void ConfigurableKeybindingView::refresh()
{
    const ShortcutRecorder& recorder = *recorder_;
    const bool recording = recorder.isRecording();
    const bool empty = recorder.currentKeybinding().isEmpty();
    recordButton_->setVisible(isHovering_);
    removeButton_->setVisible(isHovering_ && !empty);
    resetButton_->setVisible(isHovering_ && recorder.canReset());
    if (recording)
        caps_->setKeyCaps(recorder.recordingComponents());
    else
        caps_->setKeyCaps(shortcutKeyCaps(recorder.currentKeybinding()));
    // While recording, the caps stay visible even for a command without a shortcut, since they
    // show the keys being pressed.
    caps_->setVisible(recording || !empty);
    // The words give way to the caps alone once the recorder has a key code.
    recordingButton_->setVisible(recording && !recorder.intermediateKeycode());
    assignButton_->setVisible(!recording && empty);
    // A conflict belongs to the stored binding, which is not what the caps show during a
    // recording.
    const bool conflicting = !recording && !empty && recorder.isConflicting();
    conflictMark_->setVisible(conflicting);
    conflictMark_->setToolTip(conflicting
            ? QStringLiteral("Conflicts with ") + recorder.conflictingCommandNames()
            : QString());
}
