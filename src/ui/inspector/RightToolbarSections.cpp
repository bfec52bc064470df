/*
 * Keeps a column of collapsible sections in step with the store. watch() ties the signals of the
 * board, the UI state, the palette and the zoom to setupSections(), which reads the present
 * subject, asks SectionChoice for the ids, drops the entries that left, makes the missing ones and
 * has updateContent() refresh or remake each content. entries_ finds the widgets by id but has no
 * order; order_ holds the ids as laid out, and painting goes by it. column_ must exist before the
 * first rebuild, which adds the views to it.
 */
#include "ui/inspector/RightToolbarSections.h"

#include "services/CommandPaletteManager.h"
#include "store/AnnotationReader.h"
#include "store/BoardChanges.h"
#include "store/UIManager.h"
#include "store/ZoomManager.h"
#include "ui/inspector/ToolbarSectionView.h"
#include "ui/widgets/AdaptiveBackground.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

RightToolbarSections::RightToolbarSections(
    InspectorSectionPeers peers, Builders builders, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
    , builders_(std::move(builders))
    , subjects_(peers_.board)
{
    setObjectName(QStringLiteral("inspectorSections"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(int(sectionSpacing));
    watch();
    setupSections();
}

void RightToolbarSections::watch()
{
    const BoardChanges* board = &peers_.board.changes();
    const auto rebuild = [this] { setupSections(); };
    // One edit publishes several of these (a stroke width raises four refresh counters): the
    // first rebuilds over the store as it then stands, the others find nothing new to show.
    const auto storeChanged = [this] {
        if (peers_.board.revision() != builtRevision_)
            setupSections();
    };
    // Ahead of the rebuild that the same publications set off.
    for (auto published :
        { &BoardChanges::selectedAnnotationsChanged, &BoardChanges::highlightedAnnotationsChanged })
        connect(board, published, this, [this] { subjects_.idsPublished(); });
    // Qt calls the slots of a signal in the order they were connected, so this loop must stay
    // below the one above. The selection and highlight signals are in both, and a rebuild that ran
    // first would read the subject before subjects_ had heard of the new ids.
    for (auto changed :
        { &BoardChanges::currentStyleChanged, &BoardChanges::isBackgroundEnabledChanged,
            &BoardChanges::areSnapGuidesEnabledChanged,
            &BoardChanges::areDimensionLabelsEnabledChanged,
            &BoardChanges::isPresentationModeEnabledChanged,
            &BoardChanges::colorNeedsUpdateCounterChanged,
            &BoardChanges::textNeedsUpdateCounterChanged,
            &BoardChanges::shapeNeedsUpdateCounterChanged,
            &BoardChanges::currentStrokeThicknessChanged, &BoardChanges::selectedAnnotationsChanged,
            &BoardChanges::highlightedAnnotationsChanged, &BoardChanges::currentToolChanged,
            &BoardChanges::backgroundColorChanged, &BoardChanges::blackboardColorChanged })
        connect(board, changed, this, storeChanged);
    // These sources set off the unconditional rebuild: their changes need not move the board's
    // revision, so the comparison in storeChanged could drop them.
    connect(peers_.uiManager, &UIManager::isIndicatorVisibleChanged, this, rebuild);
    if (peers_.commandPaletteManager)
        connect(
            peers_.commandPaletteManager, &CommandPaletteManager::contentChanged, this, rebuild);
    if (peers_.zoomManager)
        connect(peers_.zoomManager, &ZoomManager::zoomEffectEnabledChanged, this, rebuild);
}

void RightToolbarSections::setupSections()
{
    ++rebuilds_;
    // Noted before the subject is read: should the store change during the rebuild, its revision
    // no longer equals this one and the next board signal rebuilds again.
    builtRevision_ = peers_.board.revision();
    const SectionSubject subject = subjects_.read();
    const QStringList ids = SectionChoice::sectionIds(subject);

    // Sections that left the list go; their open state stays in the UI state.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        if (it->view) {
            // deleteLater() waits for the event loop, so the view is hidden now and takes no room
            // in the layout meanwhile. The delay also lets a handler inside the section return
            // before its widget goes.
            it->view->hide();
            it->view->deleteLater();
        }
        it = entries_.erase(it);
    }
    for (const QString& id : ids) {
        Entry& entry = entries_[id];
        if (!entry.view) {
            entry.view = new ToolbarSectionView(
                id, SectionChoice::title(id), peers_.annotationManager, *peers_.uiManager, this);
        }
        updateContent(id, entry, subject);
    }
    // addWidget() appends, so a section that comes in the middle needs the whole list taken out
    // and added again. removeWidget() neither hides nor deletes a view, and does nothing for one
    // made a moment ago.
    if (ids != order_) {
        for (const QString& id : ids)
            column_->removeWidget(entries_[id].view);
        for (const QString& id : ids) {
            column_->addWidget(entries_[id].view);
            entries_[id].view->show();
        }
        order_ = ids;
    }
    update();
}

void RightToolbarSections::updateContent(
    const QString& id, Entry& entry, const SectionSubject& subject)
{
    const auto builder = builders_.constFind(id);
    if (builder == builders_.cend() || !builder->make)
        return;
    const QString identity = builder->identity ? builder->identity(subject) : QString();
    // The content is null before the first build and after its widget is destroyed, and either
    // case leads to a fresh one. A builder without an identity function gives an empty string each
    // time, so its content is just refreshed for as long as it lives.
    if (entry.content && entry.identity == identity) {
        entry.content->refresh(subject);
        return;
    }
    entry.identity = identity;
    entry.content = builder->make(peers_, subject, entry.view);
    entry.view->setContent(entry.content);
}

QSize RightToolbarSections::sizeHint() const
{
    return withHeightForWidth(QWidget::sizeHint());
}

QSize RightToolbarSections::minimumSizeHint() const
{
    return withHeightForWidth(QWidget::minimumSizeHint());
}

QSize RightToolbarSections::withHeightForWidth(QSize size) const
{
    // With a hint 300 high and sections that need 340 at the present width, the result is 340; if
    // they need 260 it stays 300. A width of 0 leaves the hint as it is.
    if (column_->hasHeightForWidth() && width() > 0)
        size.setHeight(std::max(size.height(), column_->totalHeightForWidth(width())));
    return size;
}

void RightToolbarSections::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both hints depend on the width, so the parent layout has to ask for them again. A change of
    // height alone alters neither.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

QStringList RightToolbarSections::sectionIds() const
{
    return order_;
}

ToolbarSectionView* RightToolbarSections::sectionView(const QString& id) const
{
    const auto found = entries_.constFind(id);
    return found == entries_.cend() ? nullptr : found->view.data();
}

void RightToolbarSections::paintEvent(QPaintEvent*)
{
    // A divider under each section, in the middle of the gap.
    QPainter painter(this);
    QColor line
        = AdaptiveBackground::primaryTextColor(AdaptiveBackground::colorSchemeOf(palette()));
    line.setAlphaF(0.15f);
    painter.setPen(QPen(line, 1));
    for (const QString& id : order_) {
        const ToolbarSectionView* view = sectionView(id);
        if (!view || !view->isVisible())
            continue;
        // bottom() is the last row inside the view: one at 0 with a height of 100 gives 99, so the
        // line lies at 99 + 8 = 107.
        const double y = view->geometry().bottom() + sectionSpacing / 2;
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
}
