#pragma once

#include "commands/DelayedSteps.h"
#include "commands/DraggableValueCommand.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <array>

class AnnotationManager;
class Clock;
class CommandPalettePages;

// Everything behind the corner radius page, without widgets: the text each corner's field
// shows, the fields' focus, and the palette's undo request (Ctrl+Z on the page), which takes
// focus off the fields, undoes 0.1 s later and closes the palette when nothing is left
// selected. The radii themselves change through "update_individual_corner_radius". Main thread
// only; the store and the palette outlive it.
class CornerRadiusEditorModel final : public QObject {
    Q_OBJECT
public:
    static constexpr double rowSpacing = 10;
    static constexpr double hapticThrottleInterval = 0.1;
    static constexpr double dragSensitivity = 0.15;
    static constexpr std::array<double, 8> menuValues { 0, 2, 4, 8, 12, 16, 24, 30 };
    // Seconds before the first field takes focus, and before a requested undo runs.
    static constexpr double focusDelay = 0.1;
    static constexpr double undoDelay = 0.1;

    CornerRadiusEditorModel(AnnotationManager& annotationManager, CommandPalettePages* palette,
        const Clock& clock, QObject* parent = nullptr);

    // The corner's radius shared by the selected rectangles and snips ("0" without any), or
    // "Mixed" when they differ.
    QString getCornerRadiusText(CornerRadiusContext context) const;

    // Focus of the four corner fields (all is no field).
    bool isFocused(CornerRadiusContext corner) const;
    void setFocused(CornerRadiusContext corner, bool focused);
    void unfocusAll();
    // The page came on screen: the top-left field takes focus a moment later.
    void appear();

    const QSet<QUuid>& previousSelection() const { return previousSelection_; }
    // The steps waiting for their time; tests advance a manual clock and run them.
    DelayedSteps& delayedSteps() { return delayedSteps_; }

signals:
    // The texts or the focus changed.
    void changed();

private:
    void undoRequested();
    void selectionChanged();
    void shapesChanged();

    AnnotationManager& store_;
    CommandPalettePages* palette_;
    DelayedSteps delayedSteps_;
    std::array<bool, 4> focused_ {};
    QSet<QUuid> previousSelection_;
};
