/*
 * Shows either the comparison row or a hint, depending on how many recent colours the board holds.
 * The constructor sets up the column and calls refresh, which creates the first child; afterwards
 * each change of the recent colours calls it again. refresh swaps the two widgets only when the
 * count crosses two, and otherwise updates the row in place.
 */
#include "ui/inspector/AccessibilitySection.h"

#include "store/AnnotationReader.h"
#include "store/BoardChanges.h"
#include "ui/inspector/RecentColorsSplitView.h"
#include "ui/widgets/SymbolImages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The hint belongs to the parent through Qt ownership, but the caller still has to add it to a
// layout.
QWidget* makeHint(QWidget* parent)
{
    auto* hint = new QWidget(parent);
    hint->setObjectName(QStringLiteral("accessibilityHint"));
    const QColor secondary = parent->palette().color(QPalette::PlaceholderText);
    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QLabel(hint);
    symbol->setPixmap(QPixmap::fromImage(SymbolImages::render(
        QStringLiteral("accessibility"), 14, secondary, parent->devicePixelRatioF())));
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    auto* text
        = new QLabel(QStringLiteral("Use multiple colors to see accessibility analysis"), hint);
    QFont small = text->font();
    small.setPointSizeF(12);
    text->setFont(small);
    text->setWordWrap(true);
    QPalette tinted = text->palette();
    tinted.setColor(QPalette::WindowText, secondary);
    text->setPalette(tinted);
    row->addWidget(text, 1, Qt::AlignVCenter);
    return hint;
}

} // namespace

AccessibilitySection::AccessibilitySection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
    , boardChanges_(&peers.board.changes())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    refresh(subject);
    // The section list does not follow the recent colours; the comparison does.
    connect(&peers.board.changes(), &BoardChanges::recentColorsChanged, this,
        [this] { refresh(SectionSubject()); });
}

void AccessibilitySection::refresh(const SectionSubject&)
{
    // The guarded pointer turns null once the BoardChanges object is destroyed, so the board must
    // not be read past this point.
    if (!boardChanges_)
        return;
    const bool comparable = peers_.board.recentColors().size() >= 2;
    if (comparable && !row_) {
        if (hint_) {
            // The pointer is cleared at once because the widget lives on until the event loop
            // deletes it, and the next refresh must not take it for a shown hint.
            hint_->deleteLater();
            hint_ = nullptr;
        }
        row_ = new RecentColorsSplitView(peers_, rowHeight, this);
        layout()->addWidget(row_);
    } else if (!comparable && !hint_) {
        if (row_) {
            row_->deleteLater(); // it may be inside its own click
            row_ = nullptr;
        }
        hint_ = makeHint(this);
        layout()->addWidget(hint_);
    }
    // This also fills a row created just above; after a switch to the hint there is nothing to
    // update.
    if (row_)
        row_->refresh();
}
