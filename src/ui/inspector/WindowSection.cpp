/*
 * Builds three rows of switches and paints their state from the board and the UI manager. Each
 * button is made by add from a command id, and the pointer it returns is kept so that refresh can
 * set the button's state later. The constructor ends with refresh, which gives the new buttons
 * their first state. The selected subject plays no part in it.
 */
#include "ui/inspector/WindowSection.h"

#include "models/CommandIds.h"
#include "store/AnnotationReader.h"
#include "store/UIManager.h"
#include "ui/inspector/BackgroundColorRow.h"
#include "ui/inspector/InspectorRows.h"
#include "ui/widgets/ToolbarButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

VisualAid checkbox(bool checked)
{
    return VisualAid::icon(
        checked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"));
}

} // namespace

WindowSection::WindowSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);

    auto* background = InspectorRows::row(6);
    background->addWidget(InspectorRows::label(QStringLiteral("Background"), 0, this));
    background->addStretch(1);
    background_ = add(background, QString(CommandId::toggleBackground), false);
    column->addLayout(background);
    // The background's colour follows the board by itself.
    column->addWidget(new BackgroundColorRow(peers_, this));

    auto* boards = InspectorRows::row(8);
    boards->addWidget(InspectorRows::label(QStringLiteral("Boards"), 40, this));
    blackboard_ = add(boards, QString(CommandId::toggleBlackboard), true);
    whiteboard_ = add(boards, QString(CommandId::toggleWhiteboard), true);
    column->addLayout(boards);

    auto* visuals = InspectorRows::row(8);
    visuals->addWidget(InspectorRows::label(QStringLiteral("Visuals"), 42, this));
    snapGuides_ = add(visuals, QString(CommandId::toggleSnapGuides), true);
    dimensionLabels_ = add(visuals, QString(CommandId::toggleDimensionLabels), true);
    indicator_ = add(visuals, QString(CommandId::toggleIndicator), true);
    presentation_ = add(visuals, QString(CommandId::togglePresentationMode), true);
    column->addLayout(visuals);
    refresh(subject);
}

// Returns null when commandButton makes no button, and then adds nothing to the row. The members
// keep that null, so each use of them has to test it.
ToolbarButton* WindowSection::add(InspectorRow* row, const QString& commandId, bool byId)
{
    ToolbarButton* button = InspectorRows::commandButton(peers_, commandId, byId, this);
    if (button)
        row->addWidget(button);
    return button;
}

void WindowSection::refresh(const SectionSubject&)
{
    const AnnotationReader* store = &peers_.board;
    const auto show = [](ToolbarButton* button, bool active) {
        if (button)
            button->setActive(active);
    };
    // This button shows its state twice, by a ticked or empty square and by being active, so both
    // must be set from the same flag.
    if (background_)
        background_->setVisualAid(checkbox(store->isBackgroundEnabled()));
    show(background_, store->isBackgroundEnabled());
    // An empty optional equals no colour, so without a board both buttons are off. A board of a
    // third colour also lights neither, and at most one can be on.
    const std::optional<Color>& board = store->blackboardColor();
    show(blackboard_, board == Color::black());
    show(whiteboard_, board == Color::white());
    show(snapGuides_, store->areSnapGuidesEnabled());
    show(dimensionLabels_, store->areDimensionLabelsEnabled());
    // The indicator's state is held by the UI manager and not by the board; without a manager it
    // shows as off.
    show(indicator_, peers_.uiManager && peers_.uiManager->isIndicatorVisible());
    show(presentation_, store->isPresentationModeEnabled());
}
