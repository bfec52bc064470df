#pragma once

#include "models/Keybinding.h"
#include "ui/palette/CommandPaletteController.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>

class CommandPaletteFooter;
class CommandPaletteManager;
class PalettePageTable;
class PaletteSearchRow;
class PaletteShadow;
class QStackedWidget;

// What the palette panel is made with: the controller's peers (all must outlive the panel) and
// the pages it hosts.
struct CommandPaletteViewPeers {
    CommandPaletteControllerPeers controller;
    // Null where no pages are registered: every page is then reported missing and shows empty.
    const PalettePageTable* pages = nullptr;
};

// The command palette panel, made fresh each time it comes on screen, as a child of the overlay's
// root view: the search row, a divider, the page of the manager's content and the footer, on the
// adaptive plate with a rounded outline and a soft shadow. It sits centred on its parent, moved
// by the page's vertical offset and by the drag offset; only the panel's rectangle takes the
// pointer. A press (the second of a double click too) that moves 10 points or more drags it
// (with a closed hand) when it is on the search row, a list or the footer, or on any part of a
// page that leaves presses alone (its background, its labels); a widget opts in or out by
// setting the property "paletteDraggable", and the controls of a page (buttons, fields) keep
// their presses. A page's view is made when the palette first turns to it and kept, unless its
// page is made fresh each show.
//
// While on screen it filters the application's key presses ahead of the keyboard manager:
// presses that reach the overlay window (and no open popup) go to the controller once each; what
// it keeps no one else sees, the rest goes on to the key dispatcher. Up and Down in a page's
// field that holds a number skip the controller: the dispatcher steps the field. Coming on screen
// activates the overlay window; leaving it (hidden, or passthrough) removes the filter, undoes a
// font preview, commits an open colour edit and clears the hover flag. Main thread only.
class CommandPaletteView : public QWidget {
    Q_OBJECT
public:
    static constexpr double dragThreshold = 10;
    // The corners of the plate.
    static constexpr double cornerRadius = 8;

    explicit CommandPaletteView(CommandPaletteViewPeers peers, QWidget* parent = nullptr);
    ~CommandPaletteView() override;

    // Whether the keyboard focus is in the search field of a palette on screen.
    static bool isSearchFieldFocused();
    // Whether the keyboard focus is anywhere in a palette on screen (its search field, a field of
    // its page).
    static bool hasKeyboardFocus();

    CommandPaletteController& controller() const { return *controller_; }
    PaletteSearchRow& searchRow() const { return *searchRow_; }
    CommandPaletteFooter& footer() const { return *footer_; }
    // The page shown; null when it has no view.
    QWidget* page() const;
    // The content area holding the pages.
    QStackedWidget& pageHost() const { return *pages_; }
    bool isDragging() const { return isDragging_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage();
    void place();
    bool filterKeyPress(QObject* watched, QKeyEvent& event);
    // The keyboard focus is in a numeric field of the page shown, which holds a change not
    // committed yet.
    bool focusedPageFieldHasUncommittedChange() const;
    bool filterDrag(QObject* watched, QEvent* event);
    bool isDragSource(QObject* watched, QPointF globalPosition) const;
    void leaveScreen();
    void endPageGestures();

    CommandPaletteViewPeers peers_;
    CommandPaletteManager& manager_;
    std::unique_ptr<CommandPaletteController> controller_;
    PaletteSearchRow* searchRow_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    CommandPaletteFooter* footer_ = nullptr;
    QPointer<PaletteShadow> shadow_;
    std::map<CommandPaletteContent, QWidget*> builtPages_;
    // The page showPage() last turned to.
    CommandPaletteContent shownContent_ = CommandPaletteContent::hidden;
    bool isOnScreen_ = false;
    // The drag of the panel: where the press was, and whether it has moved far enough.
    std::optional<QPointF> pressPosition_;
    QPointer<QObject> pressTarget_;
    bool isDragging_ = false;
    QSizeF dragState_ { 0, 0 };
};
