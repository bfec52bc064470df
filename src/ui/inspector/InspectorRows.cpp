/*
 * Makes the rows, labels and buttons that sections are put together from, and resets a value
 * across the selection. A row keeps its gaps as layout items of their own: a RowGap goes in before
 * a widget when the row already holds something, and goes out again with that widget. The gap
 * watches its widget, so hiding or showing the part is enough to close or open it. The functions
 * below return widgets owned by the parent they are given, and a row to be set on a widget or
 * added to a layout.
 */
#include "ui/inspector/InspectorRows.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "commands/DraggableValueCommand.h"
#include "store/AnnotationReader.h"
#include "ui/inspector/InspectorSection.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ToolbarButton.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace {

// The gap before a part of a row: its width while the part shows and the row has room, else
// as narrow as the row needs, down to nothing.
class RowGap final : public QSpacerItem {
public:
    // The Maximum policy lets the layout shrink the spacer below its hint, down to nothing, but
    // not stretch it.
    RowGap(int gap, QWidget* part)
        : QSpacerItem(gap, 0, QSizePolicy::Maximum, QSizePolicy::Minimum)
        , part_(part)
    {
    }
    QSize sizeHint() const override
    {
        // isHidden is asked rather than isVisible, since a part in a window not shown yet is not
        // visible though it still needs its gap. The guarded pointer turns null when the part is
        // deleted, which closes the gap too.
        return part_ && !part_->isHidden() ? QSpacerItem::sizeHint() : QSize(0, 0);
    }
    // The base class would still answer with the full width for a hidden part, so the maximum has
    // to follow the hint.
    QSize maximumSize() const override { return sizeHint(); }

private:
    QPointer<QWidget> part_;
};

} // namespace

InspectorRow::InspectorRow(double gap)
    : gap_(int(gap))
{
    setContentsMargins(0, 0, 0, 0);
    // The layout's own spacing would come on top of the gap items and could not shrink, so it is
    // off.
    setSpacing(0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void InspectorRow::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    addGapBefore(widget);
    QHBoxLayout::addWidget(widget, stretch, alignment);
}

void InspectorRow::addItem(QLayoutItem* item)
{
    // Reached when a widget is added through a plain QLayout pointer, whose addWidget ends in
    // addItem; QHBoxLayout's addWidget does not pass here, so a widget gets one gap either way.
    // Spacers and nested layouts get none.
    if (item->widget())
        addGapBefore(item->widget());
    QHBoxLayout::addItem(item);
}

QLayoutItem* InspectorRow::takeAt(int index)
{
    // Qt also comes through here when a widget in the row is deleted. From A, gap, B, gap, C,
    // taking index 2 leaves two gaps side by side, and the one at index 1 goes; taking index 0
    // leaves a gap in front, and that one goes.
    QLayoutItem* taken = QHBoxLayout::takeAt(index);
    if (!taken || !taken->widget())
        return taken;
    // The gap before it, or for the first part the one after it.
    const int gapIndex = index > 0 ? index - 1 : 0;
    if (dynamic_cast<RowGap*>(itemAt(gapIndex)))
        delete QHBoxLayout::takeAt(gapIndex);
    return taken;
}

void InspectorRow::addGapBefore(QWidget* widget)
{
    if (count() > 0)
        insertItem(count(), new RowGap(gap_, widget));
}

namespace InspectorRows {

QLabel* label(const QString& text, double width, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    QFont font = made->font();
    // The font has to be set before sizeHint is asked below, or the minimum width would be that of
    // another text size.
    font.setPointSizeF(12);
    made->setFont(font);
    made->setForegroundRole(QPalette::PlaceholderText);
    // At least the frame's width, so that rows line up; never narrower than its text.
    made->setMinimumWidth(std::max(int(width), made->sizeHint().width()));
    made->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return made;
}

QLabel* note(const QString& text, QWidget* parent)
{
    QLabel* made = label(text, 0, parent);
    made->setWordWrap(true);
    // label has just set the unwrapped text's width as the minimum, which would keep the note from
    // ever wrapping.
    made->setMinimumWidth(0);
    return made;
}

InspectorRow* row(double spacing)
{
    return new InspectorRow(spacing);
}

ToolbarButton* resetButton(
    const QString& commandName, const QString& text, std::function<void()> action, QWidget* parent)
{
    ToolbarButton::Style style;
    // 55 wide, or as wide as its 12-point text and the text's 4-point insets need.
    QFont font = parent ? parent->font() : QFont();
    font.setPointSizeF(12);
    // A text 40 wide needs 48 and gets 55; one 60.2 wide is rounded up to 61 and gets 69.
    style.buttonWidth = std::max(55.0, std::ceil(QFontMetricsF(font).horizontalAdvance(text)) + 8);
    auto* button = new ToolbarButton(
        std::move(action), commandName, std::nullopt, false, VisualAid::text(text), style, parent);
    return button;
}

ToolbarButton* commandButton(const InspectorSectionPeers& peers, const QString& commandId,
    bool byId, QWidget* parent, std::optional<VisualAid> visualAid)
{
    // A null entry counts as not registered, so callers must be ready for a null button in both
    // cases.
    const auto found = peers.commandRegistry.commands().constFind(commandId);
    if (found == peers.commandRegistry.commands().constEnd() || !*found)
        return nullptr;
    CommandButtonOptions options;
    options.visualAid = std::move(visualAid);
    return CommandButton::make(**found,
        { .annotationManager = peers.annotationManager,
            .commandRegistry = peers.commandRegistry,
            .keybindings = byId ? peers.keybindings : nullptr },
        std::move(options), parent);
}

void resetSelectionValue(const InspectorSectionPeers& peers, const QString& commandId,
    const std::function<bool(const Annotation&)>& counts, double value)
{
    const auto command = peers.commandRegistry.getDraggableCommand(commandId);
    if (!command)
        return;
    // These are copies made before the command runs, so they keep the values from before the
    // reset.
    std::vector<Annotation> snapshot;
    for (const Annotation& item : peers.board.annotations()) {
        if (peers.board.selectedAnnotations().contains(item.id) && counts(item))
            snapshot.push_back(item);
    }
    CommandHelper::execute(*command, peers.commandRegistry, false,
        [command, value, originals = DraggableValueCommand::OriginalAnnotations(snapshot)] {
            command->executeSetValue(value, {}, false, originals);
        });
}

} // namespace InspectorRows
