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
struct InspectorSectionPeers;

// The small pieces the inspector's sections are built from. Main thread only.
namespace InspectorRows {

// A row's label: 12-point secondary text in a frame of the given width.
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
// Text that changes whenever the set of ids does: the decimal hash of the set.
QString idsHash(const QSet<QUuid>& ids);

} // namespace InspectorRows
