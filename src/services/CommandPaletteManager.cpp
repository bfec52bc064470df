/*
 * Holds which page the palette shows and passes changes on to the UI state. show() and hide() drop
 * requests that change nothing and hand the rest to setContent(), which stores, signals and then
 * moves the focus. Hover and drag offset are kept apart from the page, so hiding the palette
 * resets neither.
 */
#include "services/CommandPaletteManager.h"

#include "store/UIManager.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCommandPaletteManager, "app.lumivo.CommandPaletteManager")

CommandPaletteManager::CommandPaletteManager(UIManager& uiManager, QObject* parent)
    : QObject(parent)
    , uiManager_(uiManager)
{
}

void CommandPaletteManager::show(CommandPaletteContent content)
{
    if (content == content_)
        return;
    qCDebug(lcCommandPaletteManager).noquote()
        << QStringLiteral("Showing command palette with content: ") + caseName(content);
    setContent(content);
}

void CommandPaletteManager::hide()
{
    if (content_ == CommandPaletteContent::hidden)
        return;
    qCDebug(lcCommandPaletteManager) << "Hiding command palette";
    setContent(CommandPaletteContent::hidden);
}

void CommandPaletteManager::setContent(CommandPaletteContent content)
{
    // Stored before the signal, so a directly connected slot already reads the new page; the focus
    // moves only after such slots have run.
    content_ = content;
    emit contentChanged();
    uiManager_.setFocusedElement(content_ == CommandPaletteContent::hidden
            ? FocusedElement::none
            : FocusedElement::commandPalette);
}

void CommandPaletteManager::setIsHovered(bool hovered)
{
    if (hovered != isHovered_) {
        isHovered_ = hovered;
        emit isHoveredChanged();
    }
    // Compared with the UI state on every write: another panel may have changed it since.
    if (uiManager_.isUIHovered() != hovered)
        uiManager_.setIsUIHovered(hovered);
}

void CommandPaletteManager::setDragOffset(const QSizeF& offset)
{
    // QSizeF compares with a tolerance, so a difference within rounding error counts as no move.
    if (offset == dragOffset_)
        return;
    dragOffset_ = offset;
    emit dragOffsetChanged();
}

bool CommandPaletteManager::isShowingColorSelector() const
{
    return content_ == CommandPaletteContent::colorSelector;
}

bool CommandPaletteManager::isShowingItemEditor() const
{
    return content_ == CommandPaletteContent::colorSelector
        || content_ == CommandPaletteContent::cornerRadius;
}

void CommandPaletteManager::showColorSelector()
{
    show(CommandPaletteContent::colorSelector);
}
