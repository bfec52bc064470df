// The zoom value commands: they act on the zoom state, never on the items, and record no undo
// step.

#include "commands/ValueCommands.h"

#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "store/ZoomManager.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSetZoomScaleCommand, "app.lumivo.SetZoomScaleCommand")
Q_LOGGING_CATEGORY(lcUpdateZoomOffsetCommand, "app.lumivo.UpdateZoomOffsetCommand")

namespace {

constexpr double zoomChangeDuration = 0.4;
// A scale drag never asks for less than this many percent.
constexpr double smallestDraggedPercentage = 10;

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

DraggableValueCommand::Description describe(
    QLatin1StringView id, const char* name, const char* description)
{
    return { QString(id), QString::fromUtf8(name), QString::fromUtf8(description), std::nullopt,
        CommandGroup { CommandGroup::WindowManagement | CommandGroup::InvisibleToUser } };
}

} // namespace

SetZoomScaleCommand::SetZoomScaleCommand(ZoomManager& zoomManager)
    : DraggableValueCommand(
        describe(CommandId::setZoomScale, "Set Zoom Scale", "Set the zoom scale"))
    , zoomManager_(zoomManager)
{
}

void SetZoomScaleCommand::setValue(
    double value, const ValueContext&, bool isPreview, const OriginalAnnotations&)
{
    const double scale = value / 100;
    qCDebug(lcSetZoomScaleCommand).noquote()
        << QStringLiteral("Setting zoom scale to %1, isPreview: %2")
               .arg(roundTripText(scale), flagText(isPreview));
    zoomManager_.executeZoomChanges(
        zoomChangeDuration, [this, scale] { zoomManager_.setZoomLevel(scale); });
}

void SetZoomScaleCommand::offsetValue(
    double offset, double, const ValueContext&, bool isPreview, const OriginalAnnotations&)
{
    if (!isPreview)
        return; // the steps of the drag have zoomed already
    qCDebug(lcSetZoomScaleCommand).noquote()
        << QStringLiteral("Offsetting zoom scale by %1, isPreview: true")
               .arg(roundTripText(offset));
    // Each step adds to where the zoom is going, read inside the change: the zoom shown is still
    // moving towards the last step, and a step added to it would lose what that one added.
    zoomManager_.executeZoomChanges(zoomChangeDuration, [this, offset] {
        const double percentage
            = std::max(zoomManager_.zoomScale() * 100 + offset, smallestDraggedPercentage);
        zoomManager_.setZoomLevel(percentage / 100);
    });
}

UpdateZoomOffsetCommand::UpdateZoomOffsetCommand(ZoomManager& zoomManager)
    : DraggableValueCommand(
        describe(CommandId::updateZoomOffset, "Update Zoom Offset", "Update zoom offset position"))
    , zoomManager_(zoomManager)
{
}

void UpdateZoomOffsetCommand::setValue(
    double value, const ValueContext& context, bool isPreview, const OriginalAnnotations&)
{
    const QString* axis = std::get_if<QString>(&context);
    if (!axis) {
        qCCritical(lcUpdateZoomOffsetCommand) << "Invalid context type provided to executeSetValue";
        return;
    }
    qCDebug(lcUpdateZoomOffsetCommand).noquote()
        << QStringLiteral("Executing set zoom offset %1 for %2, isPreview: %3")
               .arg(roundTripText(value), *axis, flagText(isPreview));
    QSizeF target = zoomManager_.zoomOffset();
    if (*axis == QLatin1String("x"))
        target.setWidth(value);
    else if (*axis == QLatin1String("y"))
        target.setHeight(value);
    else
        return;
    zoomManager_.updateOffset(target);
}

void UpdateZoomOffsetCommand::offsetValue(
    double offset, double, const ValueContext& context, bool isPreview, const OriginalAnnotations&)
{
    if (!isPreview)
        return;
    const QString* axis = std::get_if<QString>(&context);
    if (!axis) {
        qCCritical(lcUpdateZoomOffsetCommand) << "Invalid context type provided to offsetByValue";
        return;
    }
    qCDebug(lcUpdateZoomOffsetCommand).noquote()
        << QStringLiteral("Offsetting zoom %1 by %2, isPreview: true")
               .arg(*axis, roundTripText(offset));
    const bool isX = *axis == QLatin1String("x");
    if (!isX && *axis != QLatin1String("y"))
        return;
    // Added to where the zoom is going, read inside the change, and shown at once: a zoom still
    // moving would otherwise end over the step.
    zoomManager_.executeZoomChanges(0, [this, isX, offset] {
        QSizeF offsetNow = zoomManager_.zoomOffset();
        if (isX)
            offsetNow.rwidth() += offset;
        else
            offsetNow.rheight() += offset;
        zoomManager_.setZoomOffset(offsetNow);
    });
}
