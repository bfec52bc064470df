#pragma once

#include "commands/ToggleViewCommand.h"
#include "store/AnnotationManagerPeers.h"

#include <QObject>
#include <QSizeF>

class UIManager;

// The one owner of the page the command palette shows, made once by the composition root.
// show() and hide() are the only ways the page changes; each change is logged and moves the
// keyboard focus (to the palette while a page is shown, to nothing once it is hidden). Whether
// the pointer is over the palette is mirrored into the UI state's hover flag after every write;
// the offset the palette was dragged by lasts until the program quits. Each signal is emitted
// once per change of its value, never for a write of the same value. Main thread only.
class CommandPaletteManager : public QObject,
                              public CommandPalettePages,
                              public CommandPaletteState {
    Q_OBJECT
public:
    explicit CommandPaletteManager(UIManager& uiManager, QObject* parent = nullptr);

    CommandPaletteContent content() const override { return content_; }
    // Opens the palette on the page or switches it there; nothing when that page is shown.
    // Showing hidden closes an open palette.
    void show(CommandPaletteContent content) override;
    // Closes the palette; nothing when it is closed.
    void hide() override;

    // Written by the palette view's hover handler.
    bool isHovered() const { return isHovered_; }
    void setIsHovered(bool hovered);
    // Written by the palette view at the end of each drag.
    QSizeF dragOffset() const { return dragOffset_; }
    void setDragOffset(const QSizeF& offset);

    bool isShowingColorSelector() const override;
    // The colour or the corner radius page: a page whose edit is of the selected items.
    bool isShowingItemEditor() const;
    void showColorSelector() override;

signals:
    void contentChanged();
    void isHoveredChanged();
    void dragOffsetChanged();

private:
    void setContent(CommandPaletteContent content);

    UIManager& uiManager_;
    CommandPaletteContent content_ = CommandPaletteContent::hidden;
    bool isHovered_ = false;
    QSizeF dragOffset_ { 0, 0 };
};
