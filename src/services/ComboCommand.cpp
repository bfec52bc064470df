/*
 * Presents one combo as a command: the id and texts come from the command's own copy of the combo,
 * and execute() passes that copy, with the registry and annotation store, to ComboManager, which
 * runs the steps.
 */
#include "services/ComboCommand.h"

#include "services/ComboManager.h"

#include <utility>

ComboCommand::ComboCommand(Combo combo, ComboManager& comboManager,
    CommandRegistry& commandRegistry, AnnotationManager& annotationManager)
    : combo_(std::move(combo))
    , comboManager_(comboManager)
    , commandRegistry_(commandRegistry)
    , annotationManager_(annotationManager)
{
}

QString ComboCommand::id() const
{
    return ComboManager::commandIdOf(combo_.id);
}

QString ComboCommand::description() const
{
    return QStringLiteral("Execute combo: ") + combo_.name;
}

std::optional<VisualAid> ComboCommand::visualAid() const
{
    return VisualAid::icon(combo_.iconName);
}

void ComboCommand::execute()
{
    comboManager_.executeCombo(combo_, commandRegistry_, annotationManager_);
}
