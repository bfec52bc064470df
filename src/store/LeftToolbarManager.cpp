/*
 * Holds the sidebar's content and hover state and passes hover, visibility and expansion on to
 * UIManager; show() calls setContent last, so contentChanged comes after the interface was told to
 * show.
 */
#include "store/LeftToolbarManager.h"

#include "store/UIManager.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLeftToolbarManager, "app.lumivo.LeftToolbarManager")

QString leftToolbarContentName(LeftToolbarContent content)
{
    return content == LeftToolbarContent::boards ? QStringLiteral("boards")
                                                 : QStringLiteral("layers");
}

LeftToolbarManager::LeftToolbarManager(UIManager& uiManager, QObject* parent)
    : QObject(parent)
    , uiManager_(uiManager)
{
}

void LeftToolbarManager::setContent(LeftToolbarContent content)
{
    content_ = content;
    qCDebug(lcLeftToolbarManager).noquote()
        << "Left toolbar content changed to: " + leftToolbarContentName(content_);
    emit contentChanged();
}

void LeftToolbarManager::setIsHovered(bool hovered)
{
    isHovered_ = hovered;
    if (uiManager_.isUIHovered() != hovered)
        uiManager_.setIsUIHovered(hovered);
    emit isHoveredChanged();
}

void LeftToolbarManager::show(LeftToolbarContent content)
{
    // Both must hold to stop here: with layers already the content but the interface hidden,
    // show(layers) goes on and announces the content again.
    if (content_ == content && uiManager_.isUIVisible())
        return;
    qCDebug(lcLeftToolbarManager).noquote()
        << "Showing left toolbar with content: " + leftToolbarContentName(content);
    if (!uiManager_.isUIVisible())
        uiManager_.setIsUIVisible(true);
    // A pinned sidebar keeps its expanded flag as it is.
    if (!uiManager_.isLeftToolbarExpanded() && !uiManager_.isLeftToolbarPinned())
        uiManager_.setIsLeftToolbarExpanded(true);
    setContent(content);
}
