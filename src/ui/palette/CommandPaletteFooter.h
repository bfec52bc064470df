#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class AnnotationManager;
class CommandPaletteManager;
class CommandRegistry;
class KeybindingsManager;
class ToggleViewCommand;
class ToolbarButton;

// The palette's bottom bar, 38 points high: one centred ToolbarButton per palette page of
// toggleViewCommands(), active while the palette shows its page; a click runs the toggle (which
// hides the palette when its page is shown). The buttons are built anew whenever the page or the
// shortcuts change. A line across its top parts it from the page. Main thread only.
class CommandPaletteFooter : public QWidget {
    Q_OBJECT
public:
    // All must outlive the footer; the shortcuts may be absent (none shown).
    CommandPaletteFooter(const CommandRegistry& registry, AnnotationManager& annotationManager,
        CommandPaletteManager& manager, KeybindingsManager* keybindings, QWidget* parent = nullptr);

    // The registered page toggles whose group is Views alone, but the corner radius editor's
    // and the AI page's, by ascending order(); equal orders keep the registry's name order.
    // Read afresh on every call.
    static std::vector<std::shared_ptr<ToggleViewCommand>> toggleViewCommands(
        const CommandRegistry& registry);

    // The buttons, left to right.
    std::vector<ToolbarButton*> buttons() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    const CommandRegistry& registry_;
    AnnotationManager& annotationManager_;
    CommandPaletteManager& manager_;
    KeybindingsManager* keybindings_;
    QWidget* row_ = nullptr;
};
