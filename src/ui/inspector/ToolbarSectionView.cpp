/*
 * Shows a titled block whose open or closed state lives in the UI manager, not in the widget. A
 * click on the title row calls toggle(), which changes that state and asks for a save. The
 * manager's signal then leads to showExpansion(), which shows or hides the content and repaints
 * the chevron. The view therefore follows changes made elsewhere too.
 */
#include "ui/inspector/ToolbarSectionView.h"

#include "store/StateSaveRequest.h"
#include "store/UIManager.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/SymbolImages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Used for the title row and for the content's side margins, so the content lines up with the
// chevron.
constexpr double kInset = 4;
constexpr double kChevronSide = 10;

// The title row: the chevron and the title; a click anywhere on it toggles the section.
class TitleRow final : public QWidget {
public:
    // The open state is asked for at each paint instead of being stored, so an update() is enough
    // to turn the chevron.
    TitleRow(QString title, std::function<bool()> isExpanded, std::function<void()> onClick,
        QWidget* parent)
        : QWidget(parent)
        , title_(std::move(title))
        , isExpanded_(std::move(isExpanded))
        , onClick_(std::move(onClick))
    {
        setFixedHeight(int(ToolbarSectionView::expandedSectionHeight));
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("sectionTitle"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto scheme = AdaptiveBackground::colorSchemeOf(palette());
        const QColor primary = AdaptiveBackground::primaryTextColor(scheme);
        QColor secondary = primary;
        secondary.setAlphaF(primary.alphaF() * 0.6f);
        const double middle = height() / 2.0;
        const QImage chevron = SymbolImages::render(
            QStringLiteral("chevron.right"), kChevronSide, secondary, devicePixelRatioF());
        painter.save();
        // Moves the origin to the chevron's centre, x = 4 + 10 / 2 = 9, so that it turns in place;
        // 90 degrees clockwise makes a right-pointing chevron point down.
        painter.translate(kInset + kChevronSide / 2, middle);
        painter.rotate(isExpanded_() ? 90 : 0);
        if (!chevron.isNull())
            painter.drawImage(
                QRectF(-kChevronSide / 2, -kChevronSide / 2, kChevronSide, kChevronSide), chevron);
        // Undoes the move and the turn before the title is drawn, which starts at 4 + 10 + 6 = 20.
        painter.restore();
        QFont font = painter.font();
        font.setPointSizeF(12);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(primary);
        painter.drawText(QRectF(kInset + kChevronSide + 6, 0, width(), height()),
            Qt::AlignLeft | Qt::AlignVCenter, title_);
    }
    // QWidget ignores a press by default and it would pass to the parent; accepting it brings the
    // release to this row.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // Letting go outside the row cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
    }

private:
    QString title_;
    std::function<bool()> isExpanded_;
    std::function<void()> onClick_;
};

} // namespace

ToolbarSectionView::ToolbarSectionView(const QString& id, const QString& title,
    AnnotationManager& store, UIManager& uiManager, QWidget* parent)
    : QWidget(parent)
    , id_(id)
    , requestStateSave_(stateSaveRequest(&store))
    , ui_(&uiManager)
{
    setObjectName(QStringLiteral("section-") + id);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    titleRow_ = new TitleRow(
        title, [this] { return isExpanded(); }, [this] { toggle(); }, this);
    column_->addWidget(titleRow_);
    connect(ui_, &UIManager::expandedSectionsChanged, this, &ToolbarSectionView::showExpansion);
}

bool ToolbarSectionView::isExpanded() const
{
    // ui_ becomes null when the manager is destroyed, and the section then counts as closed.
    return ui_ && ui_->expandedSections().contains(id_);
}

void ToolbarSectionView::setContent(QWidget* content)
{
    // Without this test, setting the same widget again would schedule the content in use for
    // deletion.
    if (content_ == content)
        return;
    if (content_) {
        // Deletion waits for the event loop, so the old content is hidden at once.
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    if (content_) {
        content_->setParent(this);
        column_->addWidget(content_);
        content_->setContentsMargins(int(kInset), 0, int(kInset), 0);
    }
    showExpansion();
}

void ToolbarSectionView::toggle()
{
    if (!ui_)
        return;
    // The state changes before the save is requested. Nothing is shown from here; that is left to
    // the manager's signal.
    ui_->toggleSectionExpansion(id_);
    requestStateSave_();
}

void ToolbarSectionView::showExpansion()
{
    if (content_)
        content_->setVisible(isExpanded());
    titleRow_->update();
}
