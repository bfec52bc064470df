/*
 * Stacks the size inputs and the titled rows of command buttons in one column, and shows the rows
 * that suit the number of selected items. The constructor makes everything once; addRow appends to
 * the column, so the order of its calls is the order on screen, and addPair puts a combined button
 * at the end of a row made before. After that refresh only passes the subject on to the inputs and
 * switches rows on or off.
 */
#include "ui/inspector/LayoutSection.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "models/CommandIds.h"
#include "ui/inspector/InspectorRows.h"
#include "ui/inspector/LayoutInputs.h"
#include "ui/widgets/ToolbarButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

LayoutSection::LayoutSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
{
    // Must be the section's layout before the first addRow, which looks it up through layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    inputs_ = new LayoutInputs(peers, subject, this);
    column->addWidget(inputs_);

    QWidget* center = addRow(QStringLiteral("Center"),
        { { CommandId::centerVertically, "arrow.down.and.line.horizontal.and.arrow.up" },
            { CommandId::centerHorizontally, "arrow.right.and.line.vertical.and.arrow.left" } },
        true);
    addPair(center, QString(CommandId::centerVertically), QString(CommandId::centerHorizontally),
        QStringLiteral("Perfectly Center"), QStringLiteral("plus"));
    // A null icon keeps the glyph of the command itself.
    alignRow_ = addRow(QStringLiteral("Align"),
        { { CommandId::alignVertically, nullptr }, { CommandId::alignHorizontally, nullptr } },
        true);
    addPair(alignRow_, QString(CommandId::alignVertically), QString(CommandId::alignHorizontally),
        QStringLiteral("Perfectly Align"), QStringLiteral("rectangle.ratio.16.to.9"));
    edgesRow_ = addRow(QStringLiteral("Edges"),
        { { CommandId::alignLeft, nullptr }, { CommandId::alignRight, nullptr },
            { CommandId::alignTop, nullptr }, { CommandId::alignBottom, nullptr } },
        true);
    spaceRow_ = addRow(QStringLiteral("Space"),
        { { CommandId::distributeHorizontally, nullptr },
            { CommandId::distributeVertically, nullptr } },
        true);
    addRow(QStringLiteral("Flip"),
        { { CommandId::flipVertically, "arrow.up.arrow.down" },
            { CommandId::flipHorizontally, "arrow.left.arrow.right" } },
        false);
    // Comes last because refresh uses the inputs and the three rows without checking them. Nothing
    // has been taken in yet, so this first call always goes through and sets which rows show.
    refresh(subject);
}

void LayoutSection::refresh(const SectionSubject& subject)
{
    // The question also notes the items as taken in, so it may be asked only once per refresh: a
    // second time it would answer no.
    if (!takesNewItems(subject))
        return;
    inputs_->refresh(subject);
    const qsizetype count = subject.ids.size();
    // Two selected items bring up Align and Edges, a third adds Space, since two items have just
    // one space between them and nothing to even out. Center and Flip are not touched here.
    alignRow_->setVisible(count >= 2);
    edgesRow_->setVisible(count >= 2);
    spaceRow_->setVisible(count >= 3);
}

QWidget* LayoutSection::addRow(
    const QString& title, std::initializer_list<Button> buttons, bool allOrNone)
{
    auto* row = new QWidget(this);
    auto* line = InspectorRows::row(4);
    row->setLayout(line);
    line->addWidget(InspectorRows::label(title, labelWidth, row));
    std::vector<ToolbarButton*> made;
    for (const Button& button : buttons) {
        std::optional<VisualAid> icon;
        if (button.icon)
            icon = VisualAid::icon(QString::fromLatin1(button.icon));
        if (ToolbarButton* one
            = InspectorRows::commandButton(peers_, QString(button.commandId), true, row, icon))
            made.push_back(one);
    }
    // If one of the four Edges commands is not registered, three buttons are made for four
    // entries, and with allOrNone none of them is kept. Flip passes false and keeps whichever it
    // gets.
    const bool complete = made.size() == buttons.size();
    // The buttons are already children of the row, so those not wanted must be deleted; merely
    // leaving them out of the layout would keep them in the row unplaced.
    for (ToolbarButton* button : made) {
        if (complete || !allOrNone)
            line->addWidget(button);
        else
            delete button;
    }
    qobject_cast<QVBoxLayout*>(layout())->addWidget(row);
    return row;
}

// The button that runs both commands of its row, when both are registered.
void LayoutSection::addPair(QWidget* row, const QString& first, const QString& second,
    const QString& name, const QString& icon)
{
    const auto& commands = peers_.commandRegistry.commands();
    if (!commands.contains(first) || !commands.contains(second))
        return;
    // The click runs the first command and then the second, each through its own callable. The
    // lambda holds these two and no pointer to the section.
    auto* button = new ToolbarButton(
        [runFirst = CommandHelper::whileStoreLives(
             first, peers_.annotationManager, peers_.commandRegistry),
            runSecond = CommandHelper::whileStoreLives(
                second, peers_.annotationManager, peers_.commandRegistry)] {
            runFirst();
            runSecond();
        },
        name, std::nullopt, false, VisualAid::icon(icon), {}, row);
    button->setObjectName(name);
    // layout() gives a plain QLayout, whose addWidget ends in InspectorRow's addItem, so this
    // button gets its gap like the others.
    row->layout()->addWidget(button);
}
