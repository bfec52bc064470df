/*
 * Lays out the explorer pane and ties the controller's time on screen to the widget's. The
 * constructor builds the side column from the controller's button list, then adds a line and the
 * folder tree, which works on the same controller. Showing the view refreshes the buttons and
 * calls appear(); hiding or destroying it calls disappear(). The set of buttons is fixed at
 * construction: later refreshes find them by object name, which holds the command id.
 */
#include "ui/explorer/BoardExplorerView.h"

#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "platform/NotificationCenter.h"
#include "ui/explorer/FolderTreeView.h"
#include "ui/explorershared/ExplorerLine.h"
#include "ui/widgets/CommandButton.h"
#include "ui/widgets/ToolbarButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

// peers_ must stay declared before controller_, since the controller is built from the member, not
// from the moved-from argument.
BoardExplorerView::BoardExplorerView(BoardExplorerViewPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
    , controller_(std::make_unique<BoardExplorerController>(peers_.controller))
{
    setObjectName(QStringLiteral("boardExplorer"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // This sets sideColumn_, which is null until then, so it must come before the addWidget()
    // below.
    buildSideColumn();
    columns->addWidget(sideColumn_);
    columns->addSpacing(6);
    columns->addWidget(new ExplorerLine(Qt::Vertical, this));
    tree_ = new FolderTreeView(*controller_,
        FolderTreePeers {
            peers_.controller.boardManager, peers_.controller.uiManager, peers_.controller.clock },
        this);
    columns->addWidget(tree_, 1);
    // The tooltips show the shortcuts the user has now.
    NotificationCenter::instance().observe(NotificationName::keybindingsChanged, this,
        [this](const QVariantMap&) { refreshSideButtons(); });
}

BoardExplorerView::~BoardExplorerView()
{
    // Once this destructor ends, a hide event no longer reaches the override below, so a view
    // destroyed while shown has to stop its controller here. After an ordinary hide this is a
    // second disappear() in a row.
    controller_->disappear();
}

void BoardExplorerView::buildSideColumn()
{
    // A pane too short for the buttons scrolls them (by the wheel; no scroll bar is shown).
    sideColumn_ = new QScrollArea(this);
    sideColumn_->setObjectName(QStringLiteral("boardExplorerSideColumn"));
    sideColumn_->setFrameShape(QFrame::NoFrame);
    sideColumn_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideColumn_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel grows to fill the viewport, which gives the stretch below its room, and keeps its
    // minimum height in a shorter pane, so that it scrolls.
    sideColumn_->setWidgetResizable(true);
    sideColumn_->setAttribute(Qt::WA_TranslucentBackground);
    sideColumn_->viewport()->setAutoFillBackground(false);
    // 30 for the column plus 2 of leading padding gives a fixed 32, however wide the pane is.
    sideColumn_->setFixedWidth(int(sideColumnWidth + sideColumnLeading));
    sideButtonsPanel_ = new QWidget(sideColumn_);
    sideButtonsPanel_->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(sideButtonsPanel_);
    stack->setContentsMargins(int(sideColumnLeading), int(sideColumnTop), 0, 0);
    stack->setSpacing(4);
    const CommandRegistry& registry = peers_.controller.commandRegistry;
    for (const ExplorerSideButton& entry : controller_->sideButtons()) {
        // The lookup comes before the group line, so an entry whose command is not registered adds
        // neither a button nor a line.
        const CommandRegistry::CommandPointer command = registry.getCommand(entry.commandId);
        if (!command)
            continue;
        if (entry.startsGroup)
            stack->addWidget(
                new ExplorerLine(Qt::Horizontal, sideButtonsPanel_), 0, Qt::AlignHCenter);
        const VisualAid aid = CommandButton::visualAidOf(*command);
        ToolbarButton::Style style;
        style.buttonWidth = CommandButton::widthFor(aid);
        auto* button = new ToolbarButton(entry.action, command->name(),
            CommandButton::shortcutOf(*command, peers_.keybindings), entry.isActive, aid, style,
            sideButtonsPanel_);
        button->setObjectName(entry.commandId);
        stack->addWidget(button, 0, Qt::AlignHCenter);
    }
    // The buttons stay at the top.
    stack->addStretch(1);
    sideColumn_->setWidget(sideButtonsPanel_);
}

QList<ToolbarButton*> BoardExplorerView::sideButtons() const
{
    // Searching by type leaves out the group lines; the buttons come in the order they were
    // created, which is the layout's order.
    return sideButtonsPanel_->findChildren<ToolbarButton*>(Qt::FindDirectChildrenOnly);
}

void BoardExplorerView::refreshSideButtons()
{
    const QList<ToolbarButton*> buttons = sideButtons();
    const CommandRegistry& registry = peers_.controller.commandRegistry;
    // The list is asked for again because isActive is a plain value, fixed when the list was made.
    for (const ExplorerSideButton& entry : controller_->sideButtons()) {
        const CommandRegistry::CommandPointer command = registry.getCommand(entry.commandId);
        for (ToolbarButton* button : buttons) {
            if (button->objectName() != entry.commandId)
                continue;
            button->setActive(entry.isActive);
            // Without a command the button keeps the shortcut it had, while its active state still
            // follows the controller.
            if (command)
                button->setKeyBinding(CommandButton::shortcutOf(*command, peers_.keybindings));
        }
    }
}

void BoardExplorerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The state may have changed while the view was hidden, so the buttons are brought up to date
    // before appear() runs.
    refreshSideButtons();
    controller_->appear();
}

void BoardExplorerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    controller_->disappear();
}
