/*
 * Shows the size of the selected or highlighted items in two fields and offers a third for a
 * relative scale, each tied to a command by its id. The constructor reads the size, makes the
 * fields through makeField() and lays them out; from then on refresh() rewrites their texts,
 * called by the section list or by the store's signal for new bounds. The subject passed in is not
 * used: the size is read straight from the store each time.
 */
#include "ui/inspector/ScaleSection.h"

#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "store/AnnotationReader.h"
#include "store/BoardChanges.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/InspectorRows.h"
#include "utils/AnnotationGeometry.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString unitScale = QStringLiteral("1.00");

} // namespace

ScaleSection::ScaleSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
{
    const QRectF shown = size(peers.board);
    width_ = makeField(
        QString(CommandId::setAbsoluteWidth), QStringLiteral("W"), formatted(shown.width()));
    height_ = makeField(
        QString(CommandId::setAbsoluteHeight), QStringLiteral("H"), formatted(shown.height()));
    scale_ = makeField(QString(CommandId::setRelativeScale), QStringLiteral("×"), unitScale);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* sizes = InspectorRows::row(4);
    sizes->addWidget(width_);
    sizes->addWidget(height_);
    column->addLayout(sizes);
    column->addWidget(scale_);
    refresh(subject);
    // The items' change publishes the bounds after the section list may have read them.
    connect(&peers.board.changes(), &BoardChanges::selectedAnnotationsBoundsChanged, this, [this] {
        // Only a selection takes its size from the published bounds. For highlighted items size()
        // works it out from the items, so this signal says nothing new about them. The empty
        // subject will do because refresh() ignores its argument.
        if (!peers_.board.selectedAnnotations().isEmpty())
            refresh(SectionSubject());
    });
}

DraggableField* ScaleSection::makeField(
    const QString& commandId, const QString& symbol, const QString& text)
{
    // The command id decides everything that differs between a scale and a size, except the
    // tooltip of a size, which goes by the symbol "W".
    const bool isScale = commandId == CommandId::setRelativeScale;
    DraggableFieldSettings settings;
    settings.commandId = commandId;
    settings.dragSensitivity = isScale ? 0.01 : dragSensitivity;
    settings.minValue = 0;
    settings.maxDigits = 10;
    // A dragged scale of 1.234 becomes 1.23, and a dragged size of 127.5 becomes 128.
    settings.roundingBehavior
        = isScale ? RoundingBehavior::decimal(2) : RoundingBehavior::integer();
    DraggableFieldLook look;
    look.prefixSymbol = symbol;
    look.placeholder = text; // the size when the section was made
    if (isScale) {
        look.menuValues = { 0.1, 0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4, 5, 10 };
        look.tooltipText
            = QStringLiteral("Adjust selection scale. Edit or drag left/right to change.");
    } else {
        look.menuValues = { 8, 16, 32, 64, 128, 256, 320, 375, 414, 512, 768, 1024, 1440, 2048 };
        look.tooltipText = symbol == QLatin1String("W")
            ? QStringLiteral(
                "Rescale selection to specific width. Edit or drag left/right to change.")
            : QStringLiteral(
                "Rescale selection to specific height. Edit or drag left/right to change.");
    }
    auto* field = new DraggableField(
        peers_.annotationManager, peers_.commandRegistry, settings, look, text, this);
    field->setObjectName(commandId);
    // The width and height share their row's whole width: a size takes more room than a scale.
    if (isScale)
        field->setFixedWidth(int(textFieldWidth));
    else
        field->setMinimumWidth(int(textFieldWidth));
    return field;
}

void ScaleSection::refresh(const SectionSubject&)
{
    const QRectF shown = size(peers_.board);
    width_->setText(formatted(shown.width()));
    height_->setText(formatted(shown.height()));
    // A scale is relative to the size now shown, so it starts from one again whenever that size is
    // read anew.
    scale_->setText(unitScale);
}

QRectF ScaleSection::size(const AnnotationReader& store)
{
    // The selection comes first, with the bounds the store already keeps; the highlight counts
    // only when nothing is selected. SectionSubject::idsOf() chooses in the same order, so the
    // fields and the section list speak of the same items.
    if (!store.selectedAnnotations().isEmpty())
        return store.selectedAnnotationsBounds();
    return calculateSelectionBounds(store.getHighlightedAnnotations());
}
