#pragma once

#include "commands/CommandTaking.h"
#include "models/Annotation.h"
#include "models/BaseCommand.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
class ZoomManager;

// The commands that zoom and pan the canvas. They compute targets and hand them to the zoom
// manager; the visible moves are animated over 0.4 s (the manager jumps when its effect is
// off). The view is the overlay window's frame, 2000 × 1000 without a window. A target that is
// not a finite, positive scale (a selection box without extent, ids that match no item) is
// never handed on: the command does nothing. Main thread; the managers outlive the commands.

// What a zoom command shows of itself; fixed at construction.
struct ZoomCommandText {
    QString id;
    QString name;
    QString description;
    std::optional<QString> icon; // a symbol name
    CommandGroup group;
};

// The common part of the zoom commands.
class ZoomCommand : public BaseCommand {
public:
    QString id() const override { return text_.id; }
    QString name() const override { return text_.name; }
    QString description() const override { return text_.description; }
    std::optional<VisualAid> visualAid() const override;
    CommandGroup commandGroup() const override { return text_.group; }

protected:
    ZoomCommand(ZoomCommandText text, ZoomManager& zoomManager);
    // Runs the changes as one animated move of the zoom.
    void animate(const std::function<void()>& changes);
    // Animates to scale 1 at offset (0, 0).
    void animateReset();

    ZoomManager& zoomManager_;

private:
    ZoomCommandText text_;
};

// "set_zoom_level": does nothing; it stands for the numeric zoom field. The store is taken for
// the registration's uniform construction and not used.
class SetZoomLevelCommand final : public CommandWithoutPlainRun<ZoomCommand> {
public:
    SetZoomLevelCommand(ZoomManager& zoomManager, AnnotationManager& annotationManager);
};

// "set_zoom_level_<p>" for p = level × 100: to the level anchored at the pointer, or back to 1
// when the scale is already within 0.001 of it.
class SetSpecificZoomLevelCommand final : public ZoomCommand {
public:
    SetSpecificZoomLevelCommand(int level, ZoomManager& zoomManager);
    double zoomLevel() const { return zoomLevel_; }
    void execute() override;

private:
    double zoomLevel_;
};

// "increase_zoom": one step of 0.25 up (to at most 9).
class IncreaseZoomCommand final : public ZoomCommand {
public:
    explicit IncreaseZoomCommand(ZoomManager& zoomManager);
    void execute() override;
};

// "decrease_zoom": one step of 0.25 down.
class DecreaseZoomCommand final : public ZoomCommand {
public:
    explicit DecreaseZoomCommand(ZoomManager& zoomManager);
    void execute() override;
};

// "reset_zoom": to scale 1 at (0, 0).
class ResetZoomCommand final : public ZoomCommand {
public:
    explicit ResetZoomCommand(ZoomManager& zoomManager);
    void execute() override;
};

// "toggle_zoom": the zoom manager's own toggle with its own timing.
class ToggleZoomCommand final : public ZoomCommand {
public:
    explicit ToggleZoomCommand(ZoomManager& zoomManager);
    void execute() override;
};

// "toggle_zoom_effect": switches the animation on or off.
class ToggleZoomEffectCommand final : public ZoomCommand {
public:
    explicit ToggleZoomEffectCommand(ZoomManager& zoomManager);
    void execute() override;
};

// "disable_zoom_out": switches the lock on zooming out below 1; switching it on below 1 resets
// the zoom.
class DisableZoomOutCommand final : public ZoomCommand {
public:
    explicit DisableZoomOutCommand(ZoomManager& zoomManager);
    void execute() override;
};

// "zoom_to_selection": the selected items' bounds fill the view as far as the tighter side
// allows, centred, with no margin and no cap.
class ZoomToSelectionCommand final : public ZoomCommand {
public:
    ZoomToSelectionCommand(ZoomManager& zoomManager, AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// "center_on_selection": the centre of the selected items' bounds to the centre of the view,
// at the current scale.
class CenterOnSelectionCommand final : public ZoomCommand {
public:
    CenterOnSelectionCommand(ZoomManager& zoomManager, AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// "zoom_fit_all_content": the box around every item's points (and every text's bounds) fitted
// and centred, never zooming in beyond 1; an empty board resets the zoom.
class ZoomFitAllContentCommand final : public ZoomCommand {
public:
    ZoomFitAllContentCommand(ZoomManager& zoomManager, AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};

// The box of the fit: every item's points, and a text's bounds as well; nothing when no item
// has a point or is a text.
std::optional<QRectF> calculateAllAnnotationsBounds(const std::vector<Annotation>& annotations);

// The nineteen zoom commands in the order they are registered: disable_zoom_out,
// increase_zoom, decrease_zoom, toggle_zoom, toggle_zoom_effect, set_zoom_level,
// zoom_to_selection, center_on_selection, zoom_fit_all_content, reset_zoom, then
// set_zoom_level_100 … set_zoom_level_900.
std::vector<std::unique_ptr<BaseCommand>> makeZoomCommands(
    ZoomManager& zoomManager, AnnotationManager& annotationManager);
