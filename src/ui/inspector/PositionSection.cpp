/*
 * Shows and edits the position, rotation and paint order of the selected items. positionValues()
 * reads the shown point and the rotations in one walk, and both refresh() and the static text
 * functions take what they need from it. Typed X and Y values go the other way, through a valueMap
 * that turns the shown coordinate into the edge coordinate the command works with. Between
 * refreshes followItems() looks up the same items in the store again: ids_ says which ones, and
 * shownItemsRevision_ whether the fields already show that state.
 */
#include "ui/inspector/PositionSection.h"

#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "store/AnnotationReader.h"
#include "store/BoardChanges.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/InspectorRows.h"
#include "ui/inspector/SingleValue.h"
#include "ui/widgets/ToolbarButton.h"
#include "utils/RectRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The pointers lead into the given vector, so it must outlive them and must not be resized while
// they are in use.
std::vector<const Annotation*> pointersTo(const std::vector<Annotation>& items)
{
    std::vector<const Annotation*> pointers;
    pointers.reserve(items.size());
    for (const Annotation& item : items)
        pointers.push_back(&item);
    return pointers;
}

// Walks the store's list rather than the set of ids, so the copies keep the store's order.
// positionValues() depends on that order, since its first item decides the corner once any item is
// turned.
std::vector<Annotation> selectedOf(const AnnotationReader& store)
{
    std::vector<Annotation> selected;
    for (const Annotation& item : store.annotations()) {
        if (store.selectedAnnotations().contains(item.id))
            selected.push_back(item);
    }
    return selected;
}

// The union of the items' bounds, as calculateSelectionBounds() makes it, without copies.
QRectF unionOf(const std::vector<const Annotation*>& items)
{
    if (items.empty())
        return {};
    // A lone item's bounds come back as they are, without passing through RectRules, so a caller
    // that needs the lesser edge has to normalize the result.
    QRectF result = items.front()->bounds;
    for (size_t i = 1; i < items.size(); ++i)
        result = RectRules::united(result, items[i]->bounds);
    return result;
}

// The item's top-left corner turned by its rotation about its centre.
QPointF turnedCorner(const Annotation& item)
{
    const QRectF bounds = item.bounds;
    const QPointF centre = bounds.center();
    const double dx = bounds.left() - centre.x();
    const double dy = bounds.top() - centre.y();
    const double radians = item.rotation * std::numbers::pi / 180;
    // For bounds at (0, 0) sized 100 × 50 and turned by 90, the centre is (50, 25), dx is -50 and
    // dy is -25, so the corner lands at (50 + 25, 25 - 50) = (75, -25).
    return QPointF(centre.x() + dx * std::cos(radians) - dy * std::sin(radians),
        centre.y() + dx * std::sin(radians) + dy * std::cos(radians));
}

// What the section shows of the items, read in one walk: the point X and Y show (when asked),
// and the rotations (when asked).
struct PositionValues {
    std::optional<QPointF> shown;
    SingleValue<double> rotations;
};

PositionValues positionValues(
    const std::vector<const Annotation*>& items, bool readsShown, bool readsRotations)
{
    PositionValues values;
    // Without items the point stays unset and the rotations stay empty, which the callers turn
    // into empty texts; front() below needs at least one item.
    if (items.empty())
        return values;
    // The union's corner, unless some item is turned. One item gives its own corner as it is.
    const Annotation& first = *items.front();
    // A value that was not asked for counts as known from the start, so the walk spends no work on
    // it.
    bool shownKnown = !readsShown;
    if (readsShown && first.rotation != 0) {
        values.shown = turnedCorner(first);
        shownKnown = true;
    } else if (readsShown && items.size() == 1) {
        values.shown = first.bounds.topLeft();
        shownKnown = true;
    }
    // Else the least left and top of the standardized boxes, taken in the order
    // RectRules::united takes them, without the rest of the union.
    QPointF corner = RectRules::standardized(first.bounds).topLeft();
    // A false return from add() ends the reading of rotations, as later items can no longer change
    // the text. When rotations are not asked for, the short circuit keeps add() from being called
    // at all.
    bool rotationsKnown = !readsRotations || !values.rotations.add(first.rotation);
    for (size_t i = 1; i < items.size() && !(shownKnown && rotationsKnown); ++i) {
        const Annotation& item = *items[i];
        if (!rotationsKnown)
            rotationsKnown = !values.rotations.add(item.rotation);
        if (shownKnown)
            continue;
        if (item.rotation != 0) {
            // The first item is unturned here, otherwise the point would have been settled before
            // the loop. The result is therefore its plain top-left corner, even though a later
            // item is the turned one.
            values.shown = turnedCorner(first);
            shownKnown = true;
            continue;
        }
        const QPointF topLeft = RectRules::standardized(item.bounds).topLeft();
        // Left and top are taken separately, so the point need not be the corner of one item:
        // boxes at (10, 40) and (30, 5) give (10, 5).
        corner = QPointF(std::min(corner.x(), topLeft.x()), std::min(corner.y(), topLeft.y()));
    }
    if (!shownKnown)
        values.shown = corner;
    return values;
}

// One rotation with one decimal, "Mixed" for several, empty for none.
QString rotationText(const SingleValue<double>& rotations)
{
    if (rotations.isEmpty())
        return {};
    return rotations.isMixed() ? QStringLiteral("Mixed") : fixedDecimals(*rotations.value(), 1);
}

} // namespace

PositionSection::PositionSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* axes = InspectorRows::row(4);
    x_ = makeAxisField(QStringLiteral("x"));
    y_ = makeAxisField(QStringLiteral("y"));
    axes->addWidget(x_);
    axes->addWidget(y_);
    column->addLayout(axes);
    rotationRow_ = InspectorRows::row(4);
    column->addLayout(rotationRow_);

    auto* layer = InspectorRows::row(4);
    layer->addWidget(InspectorRows::label(QStringLiteral("Layer"), labelWidth, this));
    const QStringList order { QString(CommandId::sendToBack), QString(CommandId::bringToFront),
        QString(CommandId::sendBackward), QString(CommandId::bringForward) };
    std::vector<ToolbarButton*> buttons;
    for (const QString& id : order) {
        // A null button means the command gave none; the shorter list is what the next loop
        // detects.
        if (ToolbarButton* button = InspectorRows::commandButton(peers, id, true, this))
            buttons.push_back(button);
    }
    // The buttons already have this section as parent, so those left out of the layout must be
    // deleted or they would linger as stray children. With three of four made, all three go and
    // the label stands alone.
    for (ToolbarButton* button : buttons) {
        if (buttons.size() == size_t(order.size()))
            layer->addWidget(button);
        else
            delete button; // the row shows all four or none
    }
    column->addLayout(layer);
    // Has to come after the axis fields and rotationRow_ are made, because it writes to the former
    // and adds the rotation field to the latter.
    refresh(subject);
    connect(&peers.board.changes(), &BoardChanges::annotationsChanged, this,
        &PositionSection::followItems);
}

DraggableField* PositionSection::makeAxisField(const QString& axis)
{
    DraggableFieldSettings settings;
    settings.commandId = QString(CommandId::updatePosition);
    settings.context = axis;
    settings.dragSensitivity = 0.55;
    // lowest() is the most negative double; min() would be the smallest positive one and shut out
    // coordinates below zero.
    settings.minValue = std::numeric_limits<double>::lowest();
    settings.maxDigits = 10;
    settings.takesNegative = true;
    settings.roundingBehavior = RoundingBehavior::integer();
    const bool isX = axis == QLatin1String("x");
    // The command puts the union's edge at its value; the field shows the turned corner.
    // Gone with the store.
    QPointer<const BoardChanges> boardChanges = &peers_.board.changes();
    settings.valueMap = [boardChanges, board = &peers_.board, isX](double typed,
                            const DraggableValueCommand::OriginalAnnotations& originals) {
        if (!boardChanges)
            return typed;
        // Prefers the originals handed in by the caller over the store's present selection. This
        // local copy also keeps the pointers made from it valid to the end of the call.
        const std::vector<Annotation> items = originals ? *originals : selectedOf(*board);
        const std::vector<const Annotation*> pointers = pointersTo(items);
        const std::optional<QPointF> shown = shownPosition(pointers);
        if (!shown)
            return typed;
        const QRectF edge = unionOf(pointers).normalized();
        // Moves the edge by as much as the shown point has to move. With the shown corner at X 75
        // and the union's left at 0, typing 80 gives 80 - 75 + 0 = 5, and an edge at 5 puts the
        // corner at 80.
        return isX ? typed - shown->x() + edge.left() : typed - shown->y() + edge.top();
    };
    DraggableFieldLook look;
    look.prefixSymbol = isX ? QStringLiteral("X") : QStringLiteral("Y");
    look.placeholder = QStringLiteral("0");
    auto* field = new DraggableField(
        peers_.annotationManager, peers_.commandRegistry, settings, look, QString(), this);
    field->setObjectName(isX ? QStringLiteral("xField") : QStringLiteral("yField"));
    field->setFixedWidth(int(textFieldWidth));
    return field;
}

void PositionSection::makeRotationField(const QString& text)
{
    // Deleting the widget also takes it out of rotationRow_, so the new field fills the same
    // place. On the first call the pointer is null and nothing happens.
    delete rotation_;
    DraggableFieldSettings settings;
    settings.commandId = QString(CommandId::setRotation);
    settings.dragSensitivity = 0.5;
    settings.minValue = 0;
    settings.maxValue = 360;
    settings.maxDigits = 10;
    // A turn below zero is the same turn from 360 down.
    settings.takesNegative = true;
    settings.roundingBehavior = RoundingBehavior::decimal(1);
    DraggableFieldLook look;
    look.prefixSystemImage = QStringLiteral("angle");
    look.placeholder = QStringLiteral("0");
    // Offers 0, 15, 30 and so on up to 345; 360 is left out of the menu although it can be typed.
    for (int degrees = 0; degrees < 360; degrees += 15)
        look.menuValues.push_back(degrees);
    look.tooltipText
        = QStringLiteral("Set rotation angle in degrees. Edit or drag left/right to change.");
    rotation_ = new DraggableField(
        peers_.annotationManager, peers_.commandRegistry, settings, look, text, this);
    rotation_->setObjectName(QStringLiteral("rotationField"));
    rotation_->setFixedWidth(int(textFieldWidth));
    rotationRow_->addWidget(rotation_);
}

void PositionSection::refresh(const SectionSubject& subject)
{
    if (!takesNewItems(subject))
        return;
    ids_ = subject.ids;
    const PositionValues values = positionValues(subject.items, true, true);
    showPosition(values.shown);
    // A new selection drops whatever the rotation field held.
    if (!rotation_ || subject.ids != rotationIds_) {
        rotationIds_ = subject.ids;
        makeRotationField(rotationText(values.rotations));
    } else {
        // With the same ids the field itself is kept and just its text changes, so a refresh
        // during an edit does not destroy the widget in use.
        rotation_->setText(rotationText(values.rotations));
    }
}

void PositionSection::showPosition(const std::optional<QPointF>& position)
{
    // Noted together with the texts, so that followItems() can tell a state already on show from a
    // new one.
    shownItemsRevision_ = peers_.board.annotationsRevision();
    x_->setText(position ? formatted(position->x()) : QString());
    y_->setText(position ? formatted(position->y()) : QString());
}

void PositionSection::followItems()
{
    const AnnotationReader& store = peers_.board;
    // Skips the walk when a refresh has already shown this revision, or when there is nothing to
    // follow.
    if (store.annotationsRevision() == shownItemsRevision_ || ids_.isEmpty())
        return;
    std::vector<const Annotation*> items;
    items.reserve(size_t(ids_.size()));
    for (const Annotation& item : store.annotations()) {
        if (ids_.contains(item.id))
            items.push_back(&item);
    }
    // Ids no longer in the store are simply not found. If none is left, the point is unset and
    // both fields are emptied.
    showPosition(shownPosition(items));
}

std::optional<QPointF> PositionSection::shownPosition(const std::vector<const Annotation*>& items)
{
    // Leaves the rotations out, so the walk can end at the first turned item.
    return positionValues(items, true, false).shown;
}

QString PositionSection::xPosition(const SectionSubject& subject)
{
    const std::optional<QPointF> shown = shownPosition(subject.items);
    return shown ? formatted(shown->x()) : QString();
}

QString PositionSection::yPosition(const SectionSubject& subject)
{
    const std::optional<QPointF> shown = shownPosition(subject.items);
    return shown ? formatted(shown->y()) : QString();
}

QString PositionSection::currentRotation(const SectionSubject& subject)
{
    return rotationText(positionValues(subject.items, false, true).rotations);
}
