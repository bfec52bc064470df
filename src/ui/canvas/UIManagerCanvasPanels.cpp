/*
 * Adapts the UI manager and the command palette to the interface the canvas reads. Queries and
 * setters go straight to the managers, and their change signals are passed on as the panels' own.
 * The exception is the drag state, of which a converted copy is kept here and renewed by a signal.
 */
#include "ui/canvas/UIManagerCanvasPanels.h"

#include "services/CommandPaletteManager.h"
#include "store/UIManager.h"

#include <set>

namespace {

// Needed because the manager keeps its ids in a std::set and the canvas interface uses a QSet.
QSet<QString> toQSet(const std::set<QString>& ids)
{
    return QSet<QString>(ids.begin(), ids.end());
}

} // namespace

UIManagerCanvasPanels::UIManagerCanvasPanels(
    UIManager& uiManager, CommandPaletteManager& palette, QObject* parent)
    : CanvasPanels(parent)
    , uiManager_(uiManager)
    , palette_(palette)
    , dragState_(toQSet(uiManager.globalDragState()))
{
    // The handlers ask the manager for its present value instead of using what the signal carries.
    connect(&uiManager_, &UIManager::isUIHoveredChanged, this,
        [this] { emit isUIHoveredChanged(uiManager_.isUIHovered()); });
    connect(&uiManager_, &UIManager::isUIVisibleChanged, this,
        [this] { emit isUIVisibleChanged(uiManager_.isUIVisible()); });
    connect(&uiManager_, &UIManager::focusedElementChanged, this,
        [this] { emit focusedElementChanged(); });
    connect(&uiManager_, &UIManager::isAnnotatingChanged, this,
        [this] { emit isAnnotatingChanged(uiManager_.isAnnotating()); });
    // The interface returns the drag state by reference, so the converted set needs a member to
    // live in. Replacing it emits nothing from this class.
    connect(&uiManager_, &UIManager::globalDragStateChanged, this,
        [this] { dragState_ = toQSet(uiManager_.globalDragState()); });
    // Content and hover share one signal, so a receiver has to query the palette to learn which of
    // them changed.
    connect(&palette_, &CommandPaletteManager::contentChanged, this, &CanvasPanels::paletteChanged);
    connect(
        &palette_, &CommandPaletteManager::isHoveredChanged, this, &CanvasPanels::paletteChanged);
}

bool UIManagerCanvasPanels::isPaletteShown() const
{
    return palette_.content() != CommandPaletteContent::hidden;
}

bool UIManagerCanvasPanels::isPaletteHovered() const
{
    return palette_.isHovered();
}

bool UIManagerCanvasPanels::isPaletteShowingColorSelector() const
{
    return palette_.isShowingColorSelector();
}

void UIManagerCanvasPanels::hidePalette()
{
    palette_.hide();
}

bool UIManagerCanvasPanels::isUIHovered() const
{
    return uiManager_.isUIHovered();
}

void UIManagerCanvasPanels::clearUIHovered()
{
    uiManager_.setIsUIHovered(false);
}

bool UIManagerCanvasPanels::isUIVisible() const
{
    return uiManager_.isUIVisible();
}

bool UIManagerCanvasPanels::hasFocusedElement() const
{
    return uiManager_.focusedElement() != FocusedElement::none;
}

void UIManagerCanvasPanels::clearFocusedElement()
{
    uiManager_.setFocusedElement(FocusedElement::none);
}

bool UIManagerCanvasPanels::isAnnotating() const
{
    return uiManager_.isAnnotating();
}

void UIManagerCanvasPanels::setIsAnnotating(bool annotating)
{
    uiManager_.setIsAnnotating(annotating);
}

void UIManagerCanvasPanels::setGlobalDragState(QSet<QString> ids)
{
    // dragState_ is not touched here; it follows when the manager emits globalDragStateChanged.
    uiManager_.setGlobalDragState(std::set<QString>(ids.begin(), ids.end()));
}
