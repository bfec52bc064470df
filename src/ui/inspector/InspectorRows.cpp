#include "ui/inspector/InspectorRows.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "commands/DraggableValueCommand.h"
#include "managers/AnnotationManager.h"
#include "ui/inspector/InspectorSection.h"
#include "ui/toolbar/CommandButton.h"
#include "ui/toolbar/ToolbarButton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace InspectorRows {

QLabel* label(const QString& text, double width, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    QFont font = made->font();
    font.setPointSizeF(12);
    made->setFont(font);
    made->setForegroundRole(QPalette::PlaceholderText);
    // At least the frame's width, so that rows line up; wider rather than cut off.
    made->setMinimumWidth(int(width));
    made->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return made;
}

QHBoxLayout* row(double spacing)
{
    auto* made = new QHBoxLayout;
    made->setContentsMargins(0, 0, 0, 0);
    made->setSpacing(int(spacing));
    made->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return made;
}

ToolbarButton* resetButton(
    const QString& commandName, const QString& text, std::function<void()> action, QWidget* parent)
{
    ToolbarButton::Style style;
    style.buttonWidth = 55;
    auto* button = new ToolbarButton(std::move(action), commandName, std::nullopt, false,
        VisualAid::text(text), style, parent);
    return button;
}

ToolbarButton* commandButton(const InspectorSectionPeers& peers, const QString& commandId,
    bool byId, QWidget* parent, std::optional<VisualAid> visualAid)
{
    const auto found = peers.commandRegistry->commands().constFind(commandId);
    if (found == peers.commandRegistry->commands().constEnd() || !*found)
        return nullptr;
    CommandButtonOptions options;
    options.visualAid = std::move(visualAid);
    return CommandButton::make(**found,
        { peers.annotationManager, peers.commandRegistry, byId ? peers.keybindings : nullptr },
        std::move(options), parent);
}

void resetSelectionValue(const InspectorSectionPeers& peers, const QString& commandId,
    const std::function<bool(const Annotation&)>& counts, double value)
{
    AnnotationManager* store = peers.annotationManager;
    if (!store)
        return;
    const auto found = peers.commandRegistry->commands().constFind(commandId);
    if (found == peers.commandRegistry->commands().constEnd())
        return;
    auto command = std::dynamic_pointer_cast<DraggableValueCommand>(*found);
    if (!command)
        return;
    std::vector<Annotation> snapshot;
    for (const Annotation& item : store->annotations()) {
        if (store->selectedAnnotations().contains(item.id) && counts(item))
            snapshot.push_back(item);
    }
    CommandHelper::execute(*command, *store, false,
        [command, value, originals = DraggableValueCommand::OriginalAnnotations(snapshot)] {
            command->executeSetValue(value, {}, false, originals);
        });
}

QString idsHash(const QSet<QUuid>& ids)
{
    return QString::number(qHash(ids));
}

} // namespace InspectorRows
