#include "ui/inspector/UnifiedShapeSection.h"

#include "platform/NumberFormatting.h"
#include "services/CommandPaletteManager.h"
#include "store/AnnotationManager.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/InspectorRows.h"
#include "ui/inspector/SingleValue.h"
#include "ui/toolbar/ToolbarButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool isCornerKind(AnnotationType type)
{
    return type == AnnotationType::rectangle || type == AnnotationType::snip;
}

// The one value formatted, "Mixed" for several, empty for none.
QString valuesText(const SingleValue<double>& values)
{
    if (values.isEmpty())
        return {};
    return values.isMixed() ? QStringLiteral("Mixed") : formatted(*values.value());
}

} // namespace

UnifiedShapeSection::UnifiedShapeSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
{
    AnnotationManager& store = *peers.annotationManager;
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
    strokeWidth_ = new DraggableField(
        store, *peers.commandRegistry, settings, look, currentStrokeWidth(store, subject), this);
    strokeWidth_->setObjectName(QStringLiteral("strokeWidthField"));

    settings.commandId = QStringLiteral("set_corner_radius");
    settings.maxValue.reset();
    look.prefixSystemImage = QStringLiteral("square.dashed.inset.filled");
    look.menuValues = { 0, 2, 4, 8, 12, 16, 24, 30 };
    look.tooltipText
        = QStringLiteral("Adjust corner roundness. Edit or drag left/right to change.");
    cornerRadius_ = new DraggableField(
        store, *peers.commandRegistry, settings, look, cornerRadiusText(subject), this);
    cornerRadius_->setObjectName(QStringLiteral("cornerRadiusField"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* strokeRow = InspectorRows::row(4);
    strokeRow->addWidget(InspectorRows::resetButton(
        QStringLiteral("Reset stroke width to default"), QStringLiteral("Stroke"),
        [this] { resetStrokeWidth(); }, this));
    strokeRow->addWidget(strokeWidth_);
    column->addLayout(strokeRow);

    cornerRow_ = new QWidget(this);
    auto* cornerLine = InspectorRows::row(4);
    cornerRow_->setLayout(cornerLine);
    cornerLine->addWidget(InspectorRows::resetButton(
        QStringLiteral("Reset corner radius to default"), QStringLiteral("Radius"),
        [this] { resetCornerRadius(); }, cornerRow_));
    cornerLine->addWidget(cornerRadius_);
    editorButton_ = InspectorRows::commandButton(
        peers, QStringLiteral("toggle_corner_radius_editor"), false, cornerRow_);
    if (editorButton_)
        cornerLine->addWidget(editorButton_);
    column->addWidget(cornerRow_);
    refresh(subject);
}

void UnifiedShapeSection::refresh(const SectionSubject& subject)
{
    if (!peers_.annotationManager)
        return;
    // With nothing selected the stroke width is that of new items, which is no item's.
    if (takesNewItems(subject) || subject.ids.isEmpty()) {
        strokeWidth_->setText(currentStrokeWidth(*peers_.annotationManager, subject));
        cornerRadius_->setText(cornerRadiusText(subject));
        cornerRow_->setVisible(hasCornerItems(subject));
    }
    if (editorButton_ && peers_.commandPaletteManager) {
        editorButton_->setActive(
            peers_.commandPaletteManager->content() == CommandPaletteContent::cornerRadius);
    }
}

QString UnifiedShapeSection::currentStrokeWidth(
    const AnnotationManager& store, const SectionSubject& subject)
{
    if (subject.ids.isEmpty())
        return formatted(store.currentStrokeThickness());
    SingleValue<double> widths;
    for (const Annotation* item : subject.items) {
        if (isStrokedKind(item->type) && !widths.add(item->thickness))
            break;
    }
    return valuesText(widths);
}

bool UnifiedShapeSection::hasCornerItems(const SectionSubject& subject)
{
    return std::any_of(subject.items.begin(), subject.items.end(),
        [](const Annotation* item) { return isCornerKind(item->type); });
}

QString UnifiedShapeSection::cornerRadiusText(const SectionSubject& subject)
{
    // Both readings at once: the items' radii, and their four corners in case one has its own.
    SingleValue<double> radii;
    SingleValue<double> corners;
    bool anyOwnCorner = false;
    for (const Annotation* item : subject.items) {
        if (!isCornerKind(item->type))
            continue;
        const double radius = item->cornerRadius;
        radii.add(radius);
        for (const std::optional<double>& corner : { item->topLeftRadius, item->topRightRadius,
                 item->bottomLeftRadius, item->bottomRightRadius }) {
            anyOwnCorner |= corner.has_value();
            corners.add(corner.value_or(radius));
        }
        if (anyOwnCorner && corners.isMixed())
            break;
    }
    return valuesText(anyOwnCorner ? corners : radii);
}

void UnifiedShapeSection::resetStrokeWidth()
{
    InspectorRows::resetSelectionValue(
        peers_, QStringLiteral("set_stroke_width"),
        [](const Annotation& item) { return isStrokedKind(item.type); }, defaultStrokeWidth);
}

void UnifiedShapeSection::resetCornerRadius()
{
    InspectorRows::resetSelectionValue(
        peers_, QStringLiteral("set_corner_radius"),
        [](const Annotation& item) { return isCornerKind(item.type); }, defaultCornerRadius);
}
