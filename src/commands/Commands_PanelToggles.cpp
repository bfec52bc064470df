/*
 * Turns each panel command into calls on the UI manager, which holds the state they test: what is
 * expanded, pinned, hovered or visible is read afresh on each run and never cached here. Apart
 * from the folder command, they go on to flag the app state through the annotation manager. The
 * three toolbar commands share one execute(), which reaches the flags of its own toolbar through
 * switches on toolbar_, so a further toolbar needs a case in each of those switches.
 */
#include "commands/Commands_PanelToggles.h"

#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

#include <set>

namespace {

// Puts every command described here in the Views group, so callers give only the id, the texts and
// the icon name.
DescribedCommand::Description panelToggle(
    QLatin1StringView id, const char* name, const char* description, const char* icon)
{
    return DescribedCommand::describeWithIcon(id, name, description, icon, CommandGroup::Views);
}

} // namespace

ToggleSectionsCommand::ToggleSectionsCommand(
    UIManager& uiManager, AnnotationManager& annotationManager)
    : DescribedCommand(panelToggle(CommandId::toggleSections, "Expand/Collapse All Sections",
        "Toggle expansion state of all toolbar sections", "chevron.up.chevron.down"))
    , uiManager_(uiManager)
    , annotationManager_(annotationManager)
{
}

void ToggleSectionsCommand::execute()
{
    uiManager_.toggleAllSections();
    annotationManager_.setAppStateNeedsUpdate(true);
}

ToggleFoldersCommand::ToggleFoldersCommand(UIManager& uiManager, BoardManager& boardManager)
    : DescribedCommand(panelToggle(CommandId::toggleFolders, "Expand/Collapse All Folders",
        "Toggle expansion state of all folders in the board explorer", "chevron.up.chevron.down"))
    , uiManager_(uiManager)
    , boardManager_(boardManager)
{
}

void ToggleFoldersCommand::execute()
{
    // One expanded folder is enough to take this branch: with one of five open, the first run
    // closes it and the next opens all five.
    if (!uiManager_.expandedFolders().empty()) {
        uiManager_.collapseAllFolders();
        return;
    }
    // The set is keyed by full path, so folders of the same name under different parents stay
    // apart. It replaces the expanded set as a whole, and a board without folders gives an empty
    // one.
    std::set<QString> everyFolder;
    for (const Folder& folder : boardManager_.folders())
        everyFolder.insert(folder.fullPath());
    uiManager_.setExpandedFolders(std::move(everyFolder));
    // Must follow setExpandedFolders(), which would otherwise overwrite the parents expanded here.
    // Without a cursor the optional is empty and the step is skipped.
    if (const std::optional<ExplorerItem>& cursor = uiManager_.navigationFocus())
        uiManager_.expandAllParentFolders(cursor->path());
}

ToggleUICommand::ToggleUICommand(UIManager& uiManager, AnnotationManager& annotationManager)
    : DescribedCommand(
        panelToggle(CommandId::toggleUi, "Show/Hide UI", "Show or hide the UI", "paintpalette"))
    , uiManager_(uiManager)
    , annotationManager_(annotationManager)
{
}

void ToggleUICommand::execute()
{
    uiManager_.toggleUI();
    annotationManager_.setAppStateNeedsUpdate(true);
}

ToolbarToggleCommand::ToolbarToggleCommand(Description description, Toolbar toolbar,
    UIManager& uiManager, AnnotationManager& annotationManager)
    : DescribedCommand(std::move(description))
    , toolbar_(toolbar)
    , uiManager_(uiManager)
    , annotationManager_(annotationManager)
{
}

void ToolbarToggleCommand::execute()
{
    // The pin is cleared here too, so a toolbar that was pinned before the interface was hidden
    // comes back unpinned. As it is then expanded, the next run collapses it rather than pinning
    // it.
    if (!uiManager_.isUIVisible()) {
        uiManager_.setIsUIVisible(true);
        setExpandedAndPinned(true, false);
        return;
    }
    if (!isExpanded() && !isPinned()) {
        setExpandedAndPinned(true, true);
    } else {
        setExpandedAndPinned(false, false);
        // Only the left toolbar gives up the focus; collapsing the right or bottom one leaves the
        // focused element as it was.
        if (toolbar_ == Toolbar::left)
            uiManager_.setFocusedElement(FocusedElement::none);
    }
    if (uiManager_.isUIHovered())
        uiManager_.setIsUIHovered(false);
    annotationManager_.setAppStateNeedsUpdate(true);
}

bool ToolbarToggleCommand::isExpanded() const
{
    switch (toolbar_) {
    case Toolbar::left:
        return uiManager_.isLeftToolbarExpanded();
    case Toolbar::right:
        return uiManager_.isRightToolbarExpanded();
    case Toolbar::bottom:
        return uiManager_.isBottomToolbarExpanded();
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum.
    return false;
}

bool ToolbarToggleCommand::isPinned() const
{
    switch (toolbar_) {
    case Toolbar::left:
        return uiManager_.isLeftToolbarPinned();
    case Toolbar::right:
        return uiManager_.isRightToolbarPinned();
    case Toolbar::bottom:
        return uiManager_.isBottomToolbarPinned();
    }
    return false;
}

// Writes both flags of the toolbar together, so that execute() never leaves one of them from an
// earlier state.
void ToolbarToggleCommand::setExpandedAndPinned(bool expanded, bool pinned)
{
    switch (toolbar_) {
    case Toolbar::left:
        uiManager_.setIsLeftToolbarExpanded(expanded);
        uiManager_.setIsLeftToolbarPinned(pinned);
        return;
    case Toolbar::right:
        uiManager_.setIsRightToolbarExpanded(expanded);
        uiManager_.setIsRightToolbarPinned(pinned);
        return;
    case Toolbar::bottom:
        uiManager_.setIsBottomToolbarExpanded(expanded);
        uiManager_.setIsBottomToolbarPinned(pinned);
        return;
    }
}

// The toolbar commands differ only in their description and in the enumerator passed here; the
// behaviour is all in the base class.
ToggleLeftToolbarCommand::ToggleLeftToolbarCommand(
    UIManager& uiManager, AnnotationManager& annotationManager)
    : ToolbarToggleCommand(panelToggle(CommandId::toggleLeftToolbar, "Expand/Collapse Left Toolbar",
                               "Expand or collapse the left toolbar", "sidebar.left"),
        Toolbar::left, uiManager, annotationManager)
{
}

ToggleRightToolbarCommand::ToggleRightToolbarCommand(
    UIManager& uiManager, AnnotationManager& annotationManager)
    : ToolbarToggleCommand(
        panelToggle(CommandId::toggleRightToolbar, "Expand/Collapse Right Toolbar",
            "Expand or collapse the right toolbar", "sidebar.right"),
        Toolbar::right, uiManager, annotationManager)
{
}

ToggleBottomToolbarCommand::ToggleBottomToolbarCommand(
    UIManager& uiManager, AnnotationManager& annotationManager)
    : ToolbarToggleCommand(
        panelToggle(CommandId::toggleBottomToolbar, "Expand/Collapse Bottom Toolbar",
            "Expand or collapse the bottom toolbar", "dock.rectangle"),
        Toolbar::bottom, uiManager, annotationManager)
{
}
