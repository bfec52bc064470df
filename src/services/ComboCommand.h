#pragma once

#include "models/BaseCommand.h"
#include "models/Combo.h"

class AnnotationManager;
class ComboManager;
class CommandRegistry;

// The command "combo_<id>" that runs one combo, as it was when the command was built: editing
// the combo builds a new command. Its shortcut is the default table's row for its id, if any.
class ComboCommand final : public BaseCommand {
public:
    // The store, the registry and the annotation store outlive the command.
    ComboCommand(Combo combo, ComboManager& comboManager, CommandRegistry& commandRegistry,
        AnnotationManager& annotationManager);

    QString id() const override;
    QString name() const override { return combo_.name; }
    QString description() const override;
    std::optional<VisualAid> visualAid() const override;
    CommandGroup commandGroup() const override { return CommandGroup { CommandGroup::Combos }; }
    void execute() override;

    const Combo* combo() const override { return &combo_; }

private:
    const Combo combo_;
    ComboManager& comboManager_;
    CommandRegistry& commandRegistry_;
    AnnotationManager& annotationManager_;
};
