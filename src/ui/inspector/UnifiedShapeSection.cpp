#include "ui/inspector/UnifiedShapeSection.h"

#include "extensions/NumberFormatting.h"
#include "managers/AnnotationManager.h"
#include "ui/inspector/DraggableField.h"

#include <QVBoxLayout>

#include <set>

UnifiedShapeSection::UnifiedShapeSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , store_(peers.annotationManager)
{
    DraggableFieldSettings settings;
    settings.commandId = QStringLiteral("set_stroke_width");
    settings.dragSensitivity = dragSensitivity;
    settings.minValue = 0;
    settings.maxValue = 1000;
    settings.maxDigits = 10;
    settings.roundingBehavior = RoundingBehavior::decimal(1);
    DraggableFieldLook look;
    look.prefixSystemImage = QStringLiteral("lineweight");
    look.placeholder = QStringLiteral("0");
    look.menuValues = { 0.1, 0.2, 0.25, 0.5, 1, 1.5, 2, 3, 4 };
    look.tooltipText
        = QStringLiteral("Adjust stroke thickness. Edit or drag left/right to change.");
    strokeWidth_ = new DraggableField(*peers.annotationManager, *peers.commandRegistry, settings,
        look, currentStrokeWidth(*peers.annotationManager, subject), this);
    strokeWidth_->setObjectName(QStringLiteral("strokeWidthField"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(strokeWidth_);
}

void UnifiedShapeSection::refresh(const SectionSubject& subject)
{
    if (store_)
        strokeWidth_->setText(currentStrokeWidth(*store_, subject));
}

QString UnifiedShapeSection::currentStrokeWidth(
    const AnnotationManager& store, const SectionSubject& subject)
{
    if (subject.ids.isEmpty())
        return formatted(store.currentStrokeThickness());
    std::optional<double> width;
    for (const Annotation* item : subject.items) {
        if (!isStrokedKind(item->type))
            continue;
        if (width && *width != item->thickness)
            return QStringLiteral("Mixed");
        width = item->thickness;
    }
    return width ? formatted(*width) : QString();
}
