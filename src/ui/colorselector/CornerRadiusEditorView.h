#pragma once

#include "commands/DraggableValueCommand.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class AnnotationManager;
class Clock;
class CommandPalettePages;
class CommandRegistry;
class CornerRadiusEditorModel;
class DraggableField;

// What the corner radius page works with; everything must outlive the page.
struct CornerRadiusEditorViewPeers {
    AnnotationManager& annotationManager;
    const CommandRegistry& commandRegistry;
    const Clock& clock;
    // Null where there is no palette to close when an undo leaves nothing selected.
    CommandPalettePages* palette = nullptr;
};

// The corner radius page of the command palette: a 2 × 2 grid of numeric fields, one per
// corner, each running "update_individual_corner_radius" for its corner on the selected
// rectangles and snips. It owns the page's model: the texts the fields show, their focus (the
// top-left field a moment after showing) and the palette's undo request. Main thread only.
class CornerRadiusEditorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageWidth = 280;
    static constexpr std::array<CornerRadiusContext, 4> corners { CornerRadiusContext::topLeft,
        CornerRadiusContext::topRight, CornerRadiusContext::bottomLeft,
        CornerRadiusContext::bottomRight };

    explicit CornerRadiusEditorView(CornerRadiusEditorViewPeers peers, QWidget* parent = nullptr);
    ~CornerRadiusEditorView() override;

    CornerRadiusEditorModel& model() const { return *model_; }
    DraggableField* field(CornerRadiusContext corner) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DraggableField* makeField(CornerRadiusContext corner);
    void modelChanged();
    // The corner whose field's text input this object is; none for any other.
    std::optional<CornerRadiusContext> cornerOf(const QObject* object) const;
    // Tells the model of a focus the widgets already have.
    void tellFocus(CornerRadiusContext corner, bool focused);

    CornerRadiusEditorViewPeers peers_;
    std::unique_ptr<CornerRadiusEditorModel> model_;
    std::array<DraggableField*, 4> fields_ {};
    bool hasAppeared_ = false;
    bool isForwardingFocus_ = false;
};
