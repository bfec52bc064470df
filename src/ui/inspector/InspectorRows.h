#pragma once

#include "models/VisualAid.h"

#include <QHBoxLayout>
#include <QString>

#include <functional>

class QLabel;
class QWidget;
class ToolbarButton;
struct Annotation;
struct InspectorSectionPeers;

// A row of a section, without margins, centred vertically: its parts a gap apart while there
// is room. Short of room the gaps give way first, down to nothing, so that labels and buttons
// keep their widths; a hidden part takes its gap along. Main thread only.
class InspectorRow final : public QHBoxLayout {
public:
    explicit InspectorRow(double gap);

    // As QHBoxLayout's, after a gap when the row already holds a part.
    void addWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {});
    void addItem(QLayoutItem* item) override;
    // A part that leaves takes the gap before it along.
    QLayoutItem* takeAt(int index) override;

private:
    void addGapBefore(QWidget* widget);

    int gap_;
};

// The small pieces the inspector's sections are built from. Main thread only.
namespace InspectorRows {

// A row's label: 12-point secondary text at least the given width wide.
QLabel* label(const QString& text, double width, QWidget* parent);
// A note in the rows' type and colour, wrapped to the width the column gives it.
QLabel* note(const QString& text, QWidget* parent);
// A row whose parts are the given spacing apart while there is room.
InspectorRow* row(double spacing);
// A reset button named by its tooltip title: the text aid, 55 points wide, never active, in
// the standard highlights.
ToolbarButton* resetButton(
    const QString& commandName, const QString& text, std::function<void()> action, QWidget* parent);
// The button of the command registered under the id (none when it is not registered), showing
// the shortcut the user has now when byId, else the command's own; the glyph given or the
// command's.
ToolbarButton* commandButton(const InspectorSectionPeers& peers, const QString& commandId,
    bool byId, QWidget* parent, std::optional<VisualAid> visualAid = std::nullopt);
// Runs the draggable-value command, then sets the value against a snapshot of the selected
// items the predicate counts, so that the command records one undo step back to them. Nothing
// when the command is not registered or takes no values.
void resetSelectionValue(const InspectorSectionPeers& peers, const QString& commandId,
    const std::function<bool(const Annotation&)>& counts, double value);

} // namespace InspectorRows
