/*
 * Shows a centred row of buttons that turn the palette to its pages, with the button of the
 * current page marked active. The row is never updated in place: a change of page or of
 * keybindings discards it, and rebuild makes a new one from the registry, the manager's page and
 * the current shortcuts.
 */
#include "ui/palette/CommandPaletteFooter.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "services/CommandPaletteManager.h"
#include "services/KeybindingsManager.h"
#include "ui/palette/PalettePageTable.h"
#include "ui/palette/PaletteRowPainter.h"
#include "ui/widgets/ToolbarButton.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

std::vector<std::shared_ptr<ToggleViewCommand>> CommandPaletteFooter::toggleViewCommands(
    const CommandRegistry& registry)
{
    std::vector<std::shared_ptr<ToggleViewCommand>> toggles;
    for (std::shared_ptr<ToggleViewCommand>& toggle : viewToggles(registry)) {
        if (toggle->commandGroup().rawValue() != CommandGroup::Views)
            continue;
        const QString id = toggle->id();
        if (id == CommandId::toggleCornerRadiusEditor || id == CommandId::toggleAi)
            continue;
        toggles.push_back(std::move(toggle));
    }
    // Stable, so toggles with equal order keep the sequence they came in: orders 2, 1, 2 become 1,
    // then the first 2, then the second.
    std::stable_sort(toggles.begin(), toggles.end(),
        [](const auto& a, const auto& b) { return a->order() < b->order(); });
    return toggles;
}

CommandPaletteFooter::CommandPaletteFooter(const CommandRegistry& registry,
    AnnotationManager& annotationManager, CommandPaletteManager& manager,
    KeybindingsManager* keybindings, QWidget* parent)
    : QWidget(parent)
    , registry_(registry)
    , annotationManager_(annotationManager)
    , manager_(manager)
    , keybindings_(keybindings)
{
    setFixedHeight(PalettePageTable::footerHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 2);
    layout->setSpacing(0);
    connect(
        &manager_, &CommandPaletteManager::contentChanged, this, &CommandPaletteFooter::rebuild);
    if (keybindings_) {
        connect(keybindings_, &KeybindingsManager::keybindingsChanged, this,
            &CommandPaletteFooter::rebuild);
    }
    // The signals above report only later changes, so the first row is built here.
    rebuild();
}

std::vector<ToolbarButton*> CommandPaletteFooter::buttons() const
{
    std::vector<ToolbarButton*> all;
    if (!row_)
        return all;
    for (ToolbarButton* button : row_->findChildren<ToolbarButton*>(Qt::FindDirectChildrenOnly))
        all.push_back(button);
    // Sorted by the number rebuild gave each button, so the result runs from left to right without
    // relying on the order of the child list.
    std::sort(all.begin(), all.end(), [](const ToolbarButton* a, const ToolbarButton* b) {
        return a->property("order").toInt() < b->property("order").toInt();
    });
    return all;
}

void CommandPaletteFooter::rebuild()
{
    // The button whose click changed the page goes once that click has been handled.
    if (row_) {
        row_->hide();
        row_->deleteLater();
    }
    // From here on buttons() sees only the new row, even while the old one waits for its deletion.
    row_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(row_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    QColor active = PaletteRowPainter::accentBlue();
    active.setAlphaF(0.35f);
    QColor hover(142, 142, 147);
    hover.setAlphaF(0.2f);
    int order = 0;
    for (const std::shared_ptr<ToggleViewCommand>& toggle : toggleViewCommands(registry_)) {
        const VisualAid aid
            = toggle->visualAid().value_or(VisualAid::icon(QStringLiteral("questionmark")));
        const double width = aid.kind() == VisualAid::Kind::text ? 55 : 24;
        // The click handler shares ownership of the toggle but holds the registry by plain
        // pointer, so the registry has to outlive the buttons.
        auto* button = new ToolbarButton(
            [toggle, registry = &registry_] { CommandHelper::execute(*toggle, *registry); },
            toggle->name(), keybindings_ ? keybindings_->getKeybinding(toggle->id()) : std::nullopt,
            manager_.content() == toggle->content(), aid, { active, hover, width }, row_);
        button->setObjectName(toggle->id());
        button->setProperty("order", order++);
        buttons->addWidget(button, 0, Qt::AlignVCenter);
    }
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    // Deleting a layout item does not delete its widget, so the old row lives on until deleteLater
    // takes effect. On the first build the layout is empty and the loop does nothing.
    while (layout->count() > 0)
        delete layout->takeAt(0);
    layout->addStretch(1);
    layout->addWidget(row_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // A child added to a parent that is already visible stays hidden until it is shown.
    row_->show();
}

void CommandPaletteFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor line(142, 142, 147);
    line.setAlphaF(0.2f);
    painter.fillRect(QRect(0, 0, width(), PalettePageTable::dividerHeight), line);
}
