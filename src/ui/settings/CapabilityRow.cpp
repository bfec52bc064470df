/*
 * Shows whether one capability is available, missing or still being checked, and writes settled
 * results and source changes to the log. An optional bool holds the state: empty means checking.
 * The three state setters each update that value, the mark, the explanation and the optional
 * action button together, so a new part that depends on the state has to be handled in all three.
 */
#include "ui/settings/CapabilityRow.h"

#include "ui/settings/InfoButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSettings, "app.lumivo.SettingsView")

// A filled circle with a check (green) or a cross (red); nothing while unknown.
class StatusMark : public QWidget {
public:
    explicit StatusMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(18, 18);
    }

    void setState(std::optional<bool> available)
    {
        available_ = available;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!available_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*available_ ? QColor(52, 168, 83) : QColor(217, 48, 37));
        // The 18 pixel square less 1 on each side leaves a circle 16 wide centred on (9, 9). The
        // check then runs through (5, 9), (8, 12) and (13, 6), well inside it.
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.drawEllipse(circle);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = circle.center();
        if (*available_) {
            QPainterPath check;
            check.moveTo(c + QPointF(-4, 0));
            check.lineTo(c + QPointF(-1, 3));
            check.lineTo(c + QPointF(4, -3));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(check);
        } else {
            painter.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
            painter.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
        }
    }

private:
    std::optional<bool> available_;
};

CapabilityRow::CapabilityRow(
    const QString& title, const QString& source, const QString& infoText, QWidget* parent)
    : QWidget(parent)
    , title_(title)
    , mark_(new StatusMark(this))
    , missing_(new QLabel(this))
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* head = new QHBoxLayout();
    head->setSpacing(4);
    auto* titleLabel = new QLabel(title, frame);
    sourceLabel_ = new QLabel(frame);
    QPalette secondary = sourceLabel_->palette();
    QColor text = secondary.color(QPalette::WindowText);
    text.setAlphaF(0.6);
    secondary.setColor(QPalette::WindowText, text);
    sourceLabel_->setPalette(secondary);
    setSource(source);
    head->addWidget(titleLabel);
    head->addWidget(sourceLabel_);
    head->addStretch(1);
    head->addWidget(mark_);

    missing_->setWordWrap(true);
    missing_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    missing_->hide();
    auto* body = new QVBoxLayout(frame);
    body->setContentsMargins(10, 6, 10, 6);
    body->addLayout(head);
    // The frame owns this layout, so adding the label makes the frame its parent. addMissingAction
    // relies on that to find the layout again.
    body->addWidget(missing_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(frame, 1);
    row->addWidget(new InfoButton(infoText, popoverWidth, this), 0, Qt::AlignTop);
    // Comes last because it touches the mark and the missing label, and it gives the row its
    // defined starting state.
    setChecking();
}

void CapabilityRow::setSource(const QString& source)
{
    // The label test matters for the constructor's call: an empty source equals the still empty
    // source_, and without the test the label would never get its parentheses nor the log its
    // route.
    if (source == source_ && !sourceLabel_->text().isEmpty())
        return;
    source_ = source;
    sourceLabel_->setText(QStringLiteral("(%1)").arg(source));
    // The end-to-end tests read the route each row names from the log.
    qCInfo(lcSettings).noquote() << "Capability route:" << title_ << "-" << source;
}

void CapabilityRow::setAvailable()
{
    // Said once a row settles as available, as a missing one is: the end-to-end tests read
    // the page's state from the log.
    if (isAvailable_ != true)
        qCInfo(lcSettings).noquote() << "Capability available:" << title_;
    isAvailable_ = true;
    mark_->setState(true);
    missing_->clear();
    missing_->hide();
    if (action_)
        action_->hide();
}

void CapabilityRow::setMissing(const QString& whatAndHow)
{
    // Logs on a change of state or of wording, and must run before both are overwritten below. An
    // empty optional also differs from false, so a result after setChecking is logged again even
    // when it repeats the previous one.
    if (isAvailable_ != false || missing_->text() != whatAndHow)
        qCInfo(lcSettings).noquote() << "Capability missing:" << title_ << "-" << whatAndHow;
    isAvailable_ = false;
    mark_->setState(false);
    missing_->setText(whatAndHow);
    missing_->show();
    if (action_)
        action_->show();
}

void CapabilityRow::setChecking()
{
    isAvailable_.reset();
    mark_->setState(std::nullopt);
    missing_->clear();
    missing_->hide();
    if (action_)
        action_->hide();
}

QString CapabilityRow::missingText() const
{
    // Comparing with false keeps the checking state apart: an empty optional is not equal to
    // false, whereas negating has_value would mix the two up.
    return isAvailable_ == false ? missing_->text() : QString();
}

QPushButton* CapabilityRow::addMissingAction(const QString& text)
{
    // The button is made once. A later call returns the existing one and ignores its text, so
    // callers should connect to it just once.
    if (!action_) {
        action_ = new QPushButton(text, missing_->parentWidget());
        action_->setCursor(Qt::PointingHandCursor);
        qobject_cast<QVBoxLayout*>(missing_->parentWidget()->layout())
            ->addWidget(action_, 0, Qt::AlignLeft);
        // The row may already be missing when the button is added, so it takes its visibility from
        // the current state instead of waiting for the next setter.
        action_->setVisible(isAvailable_ == false);
    }
    return action_;
}
