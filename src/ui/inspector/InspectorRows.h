#pragma once

#include "commands/VisualAid.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>

class QHBoxLayout;
class QLabel;
class QWidget;
class ToolbarButton;
struct Annotation;
struct InspectorSectionPeers;

// The small pieces the inspector's sections are built from. Main thread only.
namespace InspectorRows {

// A row's label: 12-point secondary text at least the given width wide.
QLabel* label(const QString& text, double width, QWidget* parent);
// A horizontal row without margins, its parts the given spacing apart, centred vertically.
QHBoxLayout* row(double spacing);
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
// Text that changes whenever the set of ids does: the decimal hash of the set.
QString idsHash(const QSet<QUuid>& ids);

} // namespace InspectorRows
