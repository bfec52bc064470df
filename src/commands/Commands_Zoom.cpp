/*
 * Changes the zoom manager's scale and offset on request, and switches its zoom settings. Commands
 * that move the view pass a closure to animate(), which hands it to the manager with a common
 * duration; toggling the zoom and the animation setting call the manager directly. The selection
 * and fit-all commands first gather a bounding box, derive an offset (and, unless they only
 * centre, a scale) from it and the view size, and do nothing when a result is not a usable number.
 * makeZoomCommands() builds the whole set.
 */
#include "commands/ZoomCommands.h"

#include "models/AnnotationKind.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/ZoomManager.h"
#include "utils/AnnotationGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double commandDuration = 0.4;
// Scales are doubles that may not land exactly on a level, so they are compared with this margin:
// 2.0004 counts as level 2, 2.002 does not.
constexpr double levelTolerance = 0.001;

const CommandGroup windowGroup { CommandGroup::WindowManagement };

// The selected items, in paint order; none when no selected id names an item.
std::vector<Annotation> selectedItems(const AnnotationManager& store)
{
    // Walks the store's items rather than the set of selected ids: that gives the paint order and
    // drops ids without an item.
    std::vector<Annotation> items;
    for (const Annotation& item : store.annotations()) {
        if (store.selectedAnnotations().contains(item.id))
            items.push_back(item);
    }
    return items;
}

bool isFinite(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height());
}

// The offset that centres the box, shown at that scale, in the view.
QSizeF centringOffset(const QRectF& box, double scale, const QSizeF& view)
{
    // A point p of the content appears at p * scale + offset. With a view 800 wide and a box from
    // 100 to 300 at scale 2, the offset is (800 - 400) * 0.5 - 200 = 0; the box then spans 200 to
    // 600, with 200 free on either side.
    return { (view.width() - box.width() * scale) * 0.5 - box.left() * scale,
        (view.height() - box.height() * scale) * 0.5 - box.top() * scale };
}

// The scale that fits the box in the view by its tighter side (the width on a tie).
double fittingScale(const QRectF& box, const QSizeF& view)
{
    // A box of 200 x 100 in a view of 800 x 600 gives 4 by width and 6 by height, so 4 is
    // returned; at 6 the box would be 1200 wide. A side of zero length gives infinity in a view
    // with extent, which leaves the choice to the other side. When both are zero the result is not
    // finite, and callers must test or cap it.
    const double byWidth = view.width() / box.width();
    const double byHeight = view.height() / box.height();
    return byWidth <= byHeight ? byWidth : byHeight;
}

bool isUsable(const ZoomPosition& target)
{
    // Rejects a scale of zero, which a view without extent produces, as well as infinity and NaN.
    // Callers test the target before they animate, so such numbers do not reach the zoom manager.
    return std::isfinite(target.scale) && target.scale > 0 && isFinite(target.offset);
}

} // namespace

ZoomCommand::ZoomCommand(ZoomCommandText text, ZoomManager& zoomManager)
    : zoomManager_(zoomManager)
    , text_(std::move(text))
{
}

std::optional<VisualAid> ZoomCommand::visualAid() const
{
    // The symbol is optional in the command's text; a command without one has no visual aid at
    // all, not an empty icon.
    if (!text_.icon)
        return std::nullopt;
    return VisualAid::icon(*text_.icon);
}

void ZoomCommand::animate(const std::function<void()>& changes)
{
    zoomManager_.executeZoomChanges(commandDuration, changes);
}

void ZoomCommand::animateReset()
{
    // Scale and offset change in one closure, so the return to 100 % and the return to the origin
    // belong to the same animated change.
    animate([this] {
        zoomManager_.setZoomScale(1);
        zoomManager_.setZoomOffset(QSizeF(0, 0));
    });
}

// Has no symbol and is marked invisible to the user besides its window group. The levels a user
// can pick are the separate SetSpecificZoomLevelCommand objects.
SetZoomLevelCommand::SetZoomLevelCommand(ZoomManager& zoomManager, AnnotationManager&)
    : CommandWithoutPlainRun(
        { QString(CommandId::setZoomLevel), QStringLiteral("Set Zoom Level"),
            QStringLiteral("Set the window zoom level"), std::nullopt,
            CommandGroup { CommandGroup::InvisibleToUser, CommandGroup::WindowManagement } },
        zoomManager)
{
}

namespace {

ZoomCommandText levelText(int level)
{
    // Level 3 gives "300", which ends the id and appears in the name as "Zoom 300%". The id
    // depends on the level alone, so two commands for one level would share an id.
    const QString percent = QString::number(level * 100);
    return { QString(CommandId::setZoomLevelPrefix) + percent,
        QStringLiteral("Zoom %1%").arg(percent),
        QStringLiteral("Set window zoom level to %1%").arg(percent),
        QStringLiteral("arrow.up.left.and.down.right.magnifyingglass"), windowGroup };
}

} // namespace

SetSpecificZoomLevelCommand::SetSpecificZoomLevelCommand(int level, ZoomManager& zoomManager)
    : ZoomCommand(levelText(level), zoomManager)
    , zoomLevel_(double(level * 100) / 100)
{
}

void SetSpecificZoomLevelCommand::execute()
{
    // The same shortcut again goes back to 100 %.
    const bool isAtLevel = std::abs(zoomManager_.zoomScale() - zoomLevel_) < levelTolerance;
    // With level 3, a scale of 3 leads to 1 and a scale of 2 leads to 3. For level 1 both branches
    // give 1, so that command has no toggle effect.
    const double target = isAtLevel ? 1.0 : zoomLevel_;
    // The target is captured by value, so the closure does not depend on a local variable of
    // execute().
    animate([this, target] { zoomManager_.setZoomLevel(target); });
}

IncreaseZoomCommand::IncreaseZoomCommand(ZoomManager& zoomManager)
    : ZoomCommand({ QString(CommandId::increaseZoom), QStringLiteral("Increase Zoom"),
                      QStringLiteral("Increase window zoom level by 25%"),
                      QStringLiteral("plus.magnifyingglass"), windowGroup },
        zoomManager)
{
}

void IncreaseZoomCommand::execute()
{
    animate([this] { zoomManager_.increaseZoom(); });
}

DecreaseZoomCommand::DecreaseZoomCommand(ZoomManager& zoomManager)
    : ZoomCommand({ QString(CommandId::decreaseZoom), QStringLiteral("Decrease Zoom"),
                      QStringLiteral("Decrease window zoom level by 25%"),
                      QStringLiteral("minus.magnifyingglass"), windowGroup },
        zoomManager)
{
}

void DecreaseZoomCommand::execute()
{
    animate([this] { zoomManager_.decreaseZoom(); });
}

ResetZoomCommand::ResetZoomCommand(ZoomManager& zoomManager)
    : ZoomCommand({ QString(CommandId::resetZoom), QStringLiteral("Reset Zoom"),
                      QStringLiteral("Reset zoom to 100% and center the view"),
                      QStringLiteral("arrow.counterclockwise"), windowGroup },
        zoomManager)
{
}

void ResetZoomCommand::execute()
{
    animateReset();
}

ToggleZoomCommand::ToggleZoomCommand(ZoomManager& zoomManager)
    : ZoomCommand({ QString(CommandId::toggleZoom), QStringLiteral("Toggle Zoom"),
                      QStringLiteral("Toggle between normal and zoomed view"),
                      QStringLiteral("magnifyingglass"), windowGroup },
        zoomManager)
{
}

void ToggleZoomCommand::execute()
{
    // Not wrapped in animate(), unlike the increase and decrease commands: the manager's own
    // toggle is called directly.
    zoomManager_.toggleZoom();
}

ToggleZoomEffectCommand::ToggleZoomEffectCommand(ZoomManager& zoomManager)
    : ZoomCommand(
        { QString(CommandId::toggleZoomEffect), QStringLiteral("Enable/Disable Zoom Animation"),
            QStringLiteral("Enable or disable zoom animation effect"), QStringLiteral("sparkles"),
            windowGroup },
        zoomManager)
{
}

void ToggleZoomEffectCommand::execute()
{
    // Flips the stored setting only; neither scale nor offset is touched here.
    zoomManager_.setZoomEffectEnabled(!zoomManager_.zoomEffectEnabled());
}

DisableZoomOutCommand::DisableZoomOutCommand(ZoomManager& zoomManager)
    : ZoomCommand(
        { QString(CommandId::disableZoomOut), QStringLiteral("Disable Zoom Out Below 100%"),
            QStringLiteral("Prevents zooming out below 1x (original size)"),
            QStringLiteral("lock.display"), windowGroup },
        zoomManager)
{
}

void DisableZoomOutCommand::execute()
{
    // Despite its name the command is a switch: running it again allows zooming out once more.
    zoomManager_.setIsZoomOutDisabled(!zoomManager_.isZoomOutDisabled());
    // The setting is read back after the flip. Only when zooming out has just been disabled can
    // the current scale be one that is no longer allowed: 0.5 is brought back to 1 with the offset
    // cleared, while 1.5 stays as it is.
    if (zoomManager_.isZoomOutDisabled() && zoomManager_.zoomScale() < 1)
        animateReset();
}

ZoomToSelectionCommand::ZoomToSelectionCommand(
    ZoomManager& zoomManager, AnnotationManager& annotationManager)
    : ZoomCommand({ QString(CommandId::zoomToSelection), QStringLiteral("Zoom to Selection"),
                      QStringLiteral("Zoom to fit selected annotations in view"),
                      QStringLiteral("viewfinder"), windowGroup },
        zoomManager)
    , annotationManager_(annotationManager)
{
}

void ZoomToSelectionCommand::execute()
{
    if (annotationManager_.selectedAnnotations().isEmpty())
        return;
    const QRectF box = calculateSelectionBounds(selectedItems(annotationManager_));
    const QSizeF view = zoomManager_.viewSize();
    // Not capped at 1, in contrast to ZoomFitAllContentCommand: a small selection is enlarged
    // until its tighter side fills the view.
    const double scale = fittingScale(box, view);
    const ZoomPosition target { scale, centringOffset(box, scale, view) };
    // A box without extent (or no item found) fits at no finite scale.
    if (!isUsable(target))
        return;
    // The offset was computed for this very scale, so the two must be applied together; with
    // another scale the box would be off centre.
    animate([this, target] {
        zoomManager_.setZoomScale(target.scale);
        zoomManager_.setZoomOffset(target.offset);
    });
}

CenterOnSelectionCommand::CenterOnSelectionCommand(
    ZoomManager& zoomManager, AnnotationManager& annotationManager)
    : ZoomCommand(
        { QString(CommandId::centerOnSelection), QStringLiteral("Center on Selection"),
            QStringLiteral("Center the view on selected annotations without changing zoom"),
            QStringLiteral("rectangle.center.inset.filled"), windowGroup },
        zoomManager)
    , annotationManager_(annotationManager)
{
}

void CenterOnSelectionCommand::execute()
{
    if (annotationManager_.selectedAnnotations().isEmpty())
        return;
    const std::vector<Annotation> items = selectedItems(annotationManager_);
    // Ids that name no item have no place to centre on.
    if (items.empty())
        return;
    // Only the middle of the box matters here, so a selection without extent, such as a single
    // point, can still be centred.
    const QPointF middle = calculateSelectionBounds(items).center();
    const QSizeF view = zoomManager_.viewSize();
    const double scale = zoomManager_.zoomScale();
    // The same result as centringOffset() for the current scale. With a view 800 wide, a middle at
    // x = 300 and scale 2, the offset is 400 - 600 = -200, which puts the middle at 300 * 2 - 200
    // = 400.
    const QSizeF offset(
        view.width() * 0.5 - middle.x() * scale, view.height() * 0.5 - middle.y() * scale);
    if (!isFinite(offset))
        return;
    // Only the offset is set; the scale it was computed from stays in force.
    animate([this, offset] { zoomManager_.setZoomOffset(offset); });
}

ZoomFitAllContentCommand::ZoomFitAllContentCommand(
    ZoomManager& zoomManager, AnnotationManager& annotationManager)
    : ZoomCommand({ QString(CommandId::zoomFitAllContent), QStringLiteral("Zoom Fit All Content"),
                      QStringLiteral("Adjust zoom and position to show all annotations"),
                      QStringLiteral("rectangle.dashed"), windowGroup },
        zoomManager)
    , annotationManager_(annotationManager)
{
}

void ZoomFitAllContentCommand::execute()
{
    // An empty board has nothing to fit, so the command acts as a reset instead of doing nothing.
    if (annotationManager_.annotations().empty()) {
        animateReset();
        return;
    }
    const std::optional<QRectF> box
        = calculateAllAnnotationsBounds(annotationManager_.annotations());
    // Items exist but none has a point or text bounds; the view is then left alone, unlike on an
    // empty board.
    if (!box)
        return;
    const QSizeF view = zoomManager_.viewSize();
    // Fitting only ever zooms out.
    const double scale = std::min(fittingScale(*box, view), 1.0);
    // The cap also helps a box without extent: in a view with extent, a single point fits at
    // infinity, which becomes 1, so the point is centred at 100 %.
    const ZoomPosition target { scale, centringOffset(*box, scale, view) };
    if (!isUsable(target))
        return;
    animate([this, target] {
        zoomManager_.setZoomScale(target.scale);
        zoomManager_.setZoomOffset(target.offset);
    });
}

std::optional<QRectF> calculateAllAnnotationsBounds(const std::vector<Annotation>& annotations)
{
    // The limits start inside out, so the first point replaces all four. The lower start is
    // -max(), because min() of a double is the smallest positive normal number, not the most
    // negative one.
    constexpr double largest = std::numeric_limits<double>::max();
    double minX = largest;
    double minY = largest;
    double maxX = -largest;
    double maxY = -largest;
    auto widen = [&](double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    // Tells a real box from the untouched start values, whose difference would overflow.
    bool found = false;
    for (const Annotation& item : annotations) {
        for (const QPointF& point : item.points) {
            widen(point.x(), point.y());
            found = true;
        }
        // Items that hold text count with their bounds as well as their points. The rectangle is
        // normalized first, since one with a negative width or height has its left and right, or
        // top and bottom, swapped.
        if (traitsOf(item.type).holdsText) {
            const QRectF bounds = item.bounds.normalized();
            widen(bounds.left(), bounds.top());
            widen(bounds.right(), bounds.bottom());
            found = true;
        }
    }
    if (!found)
        return std::nullopt;
    // A point (10, 20) and text bounds from (-5, 30) to (40, 50) give left -5, top 20, width 45
    // and height 30. Coordinates alone count; no stroke width is added.
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

// Returns one command per kind, then nine for the fixed levels, with the caller as owner.
std::vector<std::unique_ptr<BaseCommand>> makeZoomCommands(
    ZoomManager& zoomManager, AnnotationManager& annotationManager)
{
    std::vector<std::unique_ptr<BaseCommand>> commands;
    commands.push_back(std::make_unique<DisableZoomOutCommand>(zoomManager));
    commands.push_back(std::make_unique<IncreaseZoomCommand>(zoomManager));
    commands.push_back(std::make_unique<DecreaseZoomCommand>(zoomManager));
    commands.push_back(std::make_unique<ToggleZoomCommand>(zoomManager));
    commands.push_back(std::make_unique<ToggleZoomEffectCommand>(zoomManager));
    commands.push_back(std::make_unique<SetZoomLevelCommand>(zoomManager, annotationManager));
    commands.push_back(std::make_unique<ZoomToSelectionCommand>(zoomManager, annotationManager));
    commands.push_back(std::make_unique<CenterOnSelectionCommand>(zoomManager, annotationManager));
    commands.push_back(std::make_unique<ZoomFitAllContentCommand>(zoomManager, annotationManager));
    commands.push_back(std::make_unique<ResetZoomCommand>(zoomManager));
    // Levels 1 to 9 stand for 100 % to 900 %, each with its own id from levelText().
    for (int level = 1; level <= 9; ++level)
        commands.push_back(std::make_unique<SetSpecificZoomLevelCommand>(level, zoomManager));
    return commands;
}
