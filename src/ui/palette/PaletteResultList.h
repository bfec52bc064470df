#pragma once

#include "ui/palette/PaletteRow.h"

#include <QAbstractItemView>
#include <QListView>

#include <functional>

class CommandPaletteController;
class PaletteResultModel;

// One result list of the palette: uniform 32-point rows without selection of their own, backed
// by the controller's selected and hovered rows. Every row is repainted whenever the results,
// the selection or the hover change, so a row always shows what its result holds now. The
// selected row is scrolled into view on the next turn (at the bottom, or centred where the page
// says). The pointer entering a row reports it; leaving keeps the hovered row. Main thread only.
class PaletteResultList : public QListView {
    Q_OBJECT
public:
    // What the page gives the list.
    struct Source {
        std::function<int()> rowCount;
        std::function<PaletteRow(int)> row;
        std::function<void(int)> onClick;
        std::function<void(int)> onHover;
        // Rows scrolled to the centre rather than the bottom (the create row); none: no row.
        std::function<bool(int)> isCentred;
        // Rows drawn with a divider above them (the create row); none: no row.
        std::function<bool(int)> hasDividerAbove;
        // Rows that lay a blue layer of their own over the list's backdrop while selected (board
        // and command rows); none: no row.
        std::function<bool(int)> hasOwnSelectionLayer;
    };

    PaletteResultList(CommandPaletteController& controller, Source source, QWidget* parent);
    ~PaletteResultList() override;

    int rows() const;
    // What row i shows now.
    PaletteRow row(int index) const;
    // The list's rows in view coordinates (for a click or a hover in tests).
    QRect rowRect(int index) const;

private:
    void refresh();
    void scrollToSelected();
    void updateCursor();

    CommandPaletteController& controller_;
    Source source_;
    PaletteResultModel* model_;
};
