#include "ui/inspector/CurrentColorSection.h"

#include "store/AnnotationManager.h"
#include "ui/inspector/ColorLineView.h"

#include <QVBoxLayout>

namespace {

ColorLineSettings currentLine(const AnnotationManager& store)
{
    return { store.currentStyle(), std::nullopt, false, true };
}

} // namespace

CurrentColorSection::CurrentColorSection(
    const InspectorSectionPeers& peers, const SectionSubject&, QWidget* parent)
    : InspectorSection(parent)
    , store_(&peers.annotationManager)
{
    line_ = new ColorLineView(peers, currentLine(peers.annotationManager), this);
    line_->setObjectName(QStringLiteral("currentColorLine"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(line_);
}

void CurrentColorSection::refresh(const SectionSubject&)
{
    if (!store_)
        return;
    ColorLineSettings settings = currentLine(*store_);
    if (settings != line_->settings())
        line_->setSettings(std::move(settings));
}
