/*
 * Keeps a single colour line in step with the board's current style, rebuilding the settings on
 * each refresh and passing them on only when they differ.
 */
#include "ui/inspector/CurrentColorSection.h"

#include "store/AnnotationReader.h"
#include "store/BoardChanges.h"
#include "ui/inspector/ColorLineView.h"

#include <QVBoxLayout>

namespace {

ColorLineSettings currentLine(const AnnotationReader& store)
{
    // Without ids, a swatch click falls to the selected items, if there are any.
    return { store.currentStyle(), std::nullopt, false, true };
}

} // namespace

CurrentColorSection::CurrentColorSection(
    const InspectorSectionPeers& peers, const SectionSubject&, QWidget* parent)
    : InspectorSection(parent)
    , board_(peers.board)
    , boardChanges_(&peers.board.changes())
{
    line_ = new ColorLineView(peers, currentLine(board_), this);
    line_->setObjectName(QStringLiteral("currentColorLine"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(line_);
}

void CurrentColorSection::refresh(const SectionSubject&)
{
    // board_ is a reference and cannot show that the store is gone, so this is tested before
    // reading it.
    if (!boardChanges_)
        return;
    ColorLineSettings settings = currentLine(board_);
    if (settings != line_->settings())
        line_->setSettings(std::move(settings));
}
