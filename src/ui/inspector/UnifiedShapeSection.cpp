/*
 * Shows two values shared by many items, stroke width and corner radius, and sends resets back
 * through the same commands the fields use. shapeValues walks the subject's items once and gathers
 * both values, stopping early when the texts are settled; refresh, the constructor and the static
 * text methods all draw on it. With no selection the stroke text comes from the board instead. The
 * constructor builds both fields before it calls refresh, which writes to them without null tests.
 */
#include "ui/inspector/UnifiedShapeSection.h"

#include "models/AnnotationKind.h"
#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "services/CommandPaletteManager.h"
#include "store/AnnotationReader.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/InspectorRows.h"
#include "ui/inspector/SingleValue.h"
#include "ui/widgets/ToolbarButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The one value formatted, "Mixed" for several, empty for none.
QString valuesText(const SingleValue<double>& values)
{
    if (values.isEmpty())
        return {};
    return values.isMixed() ? QStringLiteral("Mixed") : formatted(*values.value());
}

// The stroke widths of the stroked items and the radii of the corner items, read in one walk.
struct ShapeValues {
    SingleValue<double> widths;
    SingleValue<double> radii;
    // Kept beside radii because the two can disagree: one item of radius 5 with its own top left
    // radius of 8 gives radii 5 alone, but corners 8, 5, 5 and 5, so the text is "Mixed".
    SingleValue<double> corners; // every corner, one without its own radius taking the item's
    bool anyOwnCorner = false;
    bool hasCornerItems = false;

    QString cornerText() const { return valuesText(anyOwnCorner ? corners : radii); }
    // Whether no later item can change the corner text.
    bool isCornerTextKnown() const
    {
        // Mixed radii alone settle nothing. Items of radius 5 and 8 whose corners all have their
        // own radius of 3 show "3", and a later item can still change that. Mixed corners without
        // an own corner need mixed radii too, since the text is then taken from radii.
        return corners.isMixed() && (anyOwnCorner || radii.isMixed());
    }
};

// The values are bits, so that both (3) is widths (1) together with corners (2) and each half is
// tested with a mask.
enum class Reading { widths = 1, corners = 2, both = 3 };

ShapeValues shapeValues(const SectionSubject& subject, Reading reading)
{
    const bool readsWidths = int(reading) & int(Reading::widths);
    const bool readsCorners = int(reading) & int(Reading::corners);
    ShapeValues values;
    // A half that was not asked for counts as known from the start, so it is neither read nor
    // keeps the loop going.
    bool widthsKnown = !readsWidths;
    bool cornersKnown = !readsCorners;
    for (const Annotation* item : subject.items) {
        // A false from add ends the reading of widths; later items are then looked at only for
        // their corners.
        if (!widthsKnown && traitsOf(item->type).hasStrokeWidth)
            widthsKnown = !values.widths.add(item->thickness);
        if (!cornersKnown && traitsOf(item->type).takesCornerRadius) {
            values.hasCornerItems = true;
            const double radius = item->cornerRadius;
            values.radii.add(radius);
            for (const std::optional<double>* corner : { &item->topLeftRadius,
                     &item->topRightRadius, &item->bottomLeftRadius, &item->bottomRightRadius }) {
                values.anyOwnCorner |= corner->has_value();
                values.corners.add(corner->value_or(radius));
            }
            cornersKnown = values.isCornerTextKnown();
        }
        // Leaving early keeps hasCornerItems right when corners were asked for: cornersKnown can
        // turn true only after a corner item has set it. When only widths are read the flag stays
        // false and means nothing.
        if (widthsKnown && cornersKnown)
            break;
    }
    return values;
}

} // namespace

UnifiedShapeSection::UnifiedShapeSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
{
    AnnotationManager& store = peers.annotationManager;
    const AnnotationReader& board = peers.board;
    // settings and look are filled once and reused for the second field. What is not overwritten
    // below, such as the minimum of 0, the digits, the rounding and the placeholder, holds for the
    // corner radius too.
    DraggableFieldSettings settings;
    settings.commandId = QString(CommandId::setStrokeWidth);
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
        store, peers.commandRegistry, settings, look, currentStrokeWidth(board, subject), this);
    strokeWidth_->setObjectName(QStringLiteral("strokeWidthField"));

    settings.commandId = QString(CommandId::setCornerRadius);
    // Clears the stroke width's limit of 1000, which would otherwise carry over to the radius.
    settings.maxValue.reset();
    look.prefixSystemImage = QStringLiteral("square.dashed.inset.filled");
    look.menuValues = { 0, 2, 4, 8, 12, 16, 24, 30 };
    look.tooltipText
        = QStringLiteral("Adjust corner roundness. Edit or drag left/right to change.");
    cornerRadius_ = new DraggableField(
        store, peers.commandRegistry, settings, look, cornerRadiusText(subject), this);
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

    // A widget of its own rather than a bare layout, so that one setVisible hides the reset
    // button, the field and the editor button together. Adding cornerRadius_ to its layout also
    // makes the row the field's parent.
    cornerRow_ = new QWidget(this);
    auto* cornerLine = InspectorRows::row(4);
    cornerRow_->setLayout(cornerLine);
    cornerLine->addWidget(InspectorRows::resetButton(
        QStringLiteral("Reset corner radius to default"), QStringLiteral("Radius"),
        [this] { resetCornerRadius(); }, cornerRow_));
    cornerLine->addWidget(cornerRadius_);
    editorButton_ = InspectorRows::commandButton(
        peers, QString(CommandId::toggleCornerRadiusEditor), false, cornerRow_);
    if (editorButton_)
        cornerLine->addWidget(editorButton_);
    column->addWidget(cornerRow_);
    refresh(subject);
}

void UnifiedShapeSection::refresh(const SectionSubject& subject)
{
    // With nothing selected the stroke width is that of new items, which is no item's.
    if (takesNewItems(subject) || subject.ids.isEmpty()) {
        const ShapeValues values = shapeValues(subject, Reading::both);
        strokeWidth_->setText(subject.ids.isEmpty()
                ? formatted(peers_.board.currentStrokeThickness())
                : valuesText(values.widths));
        cornerRadius_->setText(values.cornerText());
        cornerRow_->setVisible(values.hasCornerItems);
    }
    // Outside the condition above because the button follows the palette's content, which can
    // change while the selection does not. Both the button and the palette manager may be absent.
    if (editorButton_ && peers_.commandPaletteManager) {
        editorButton_->setActive(
            peers_.commandPaletteManager->content() == CommandPaletteContent::cornerRadius);
    }
}

QString UnifiedShapeSection::currentStrokeWidth(
    const AnnotationReader& store, const SectionSubject& subject)
{
    if (subject.ids.isEmpty())
        return formatted(store.currentStrokeThickness());
    // Only the widths are read, so the walk can end as soon as their text is settled, whatever the
    // corners hold.
    return valuesText(shapeValues(subject, Reading::widths).widths);
}

bool UnifiedShapeSection::hasCornerItems(const SectionSubject& subject)
{
    // Asks the same trait as shapeValues without gathering any radii; no items gives false.
    return std::any_of(subject.items.begin(), subject.items.end(),
        [](const Annotation* item) { return traitsOf(item->type).takesCornerRadius; });
}

QString UnifiedShapeSection::cornerRadiusText(const SectionSubject& subject)
{
    return shapeValues(subject, Reading::corners).cornerText();
}

void UnifiedShapeSection::resetStrokeWidth()
{
    // The filter uses the trait by which shapeValues picks widths, so the items reset are of the
    // kinds whose width the field shows.
    InspectorRows::resetSelectionValue(
        peers_, QString(CommandId::setStrokeWidth),
        [](const Annotation& item) { return traitsOf(item.type).hasStrokeWidth; },
        defaultStrokeWidth);
}

void UnifiedShapeSection::resetCornerRadius()
{
    // The filter must agree with the trait that makes the corner row visible, or the button would
    // act on other kinds than the row stands for.
    InspectorRows::resetSelectionValue(
        peers_, QString(CommandId::setCornerRadius),
        [](const Annotation& item) { return traitsOf(item.type).takesCornerRadius; },
        defaultCornerRadius);
}
