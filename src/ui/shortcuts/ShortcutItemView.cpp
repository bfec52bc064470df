/*
 * Lays out one shortcut row as a clickable, self-painted label and a shortcut editor, and links
 * both to the keybindings manager. The label holds callbacks instead of the row's data: it asks
 * for the name's colour at each paint and reports a click, which the row turns into a command run.
 * A change of conflicts therefore needs no more than a repaint of the label. Hover enters through
 * the row, which tints its background and passes the state on to the editor.
 */
#include "ui/shortcuts/ShortcutItemView.h"

#include "commands/CommandHelper.h"
#include "models/BaseCommand.h"
#include "services/KeybindingsManager.h"
#include "ui/shortcuts/ConfigurableKeybindingView.h"
#include "ui/shortcuts/ShortcutRecorder.h"
#include "ui/widgets/VisualAidView.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <functional>

namespace {

constexpr int glyphSide = 20;
constexpr int glyphSpacing = 6;

QColor conflictColor()
{
    return QColor(255, 149, 0);
}

// The command's glyph and name; a click runs it.
class CommandLabel : public QWidget {
public:
    // The glyph and name are copied from the command here, so a later change of title goes through
    // setName.
    CommandLabel(const BaseCommand& command, std::function<QColor()> nameColor,
        std::function<void()> onClick, QWidget* parent)
        : QWidget(parent)
        , visualAid_(command.visualAid())
        , name_(command.name())
        , nameColor_(std::move(nameColor))
        , onClick_(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const int text = fontMetrics().horizontalAdvance(name_);
        // With a glyph, a name 100 pixels wide asks for 20 + 6 + 100 = 126; without one it asks
        // for 100.
        return QSize(glyphOffset() + text, std::max(glyphSide, fontMetrics().height()));
    }
    // A minimum width of 0 lets the layout squeeze the label below its text, which paintEvent then
    // elides.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

    const QString& name() const { return name_; }
    void setName(const QString& name)
    {
        name_ = name;
        // The new name has another width, so the layout must ask for the size hint again before
        // the repaint.
        updateGeometry();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor primary = palette().color(QPalette::WindowText);
        if (visualAid_) {
            VisualAidView::paint(painter, *visualAid_,
                QRectF(0, (height() - glyphSide) / 2.0, glyphSide, glyphSide), primary,
                palette().color(QPalette::PlaceholderText));
        }
        painter.setPen(nameColor_());
        const QRect text = rect().adjusted(glyphOffset(), 0, 0, 0);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            fontMetrics().elidedText(name_, Qt::ElideRight, text.width()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The click counts on release, and a pointer dragged off the label before letting go runs
        // nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
    }

private:
    int glyphOffset() const { return visualAid_ ? glyphSide + glyphSpacing : 0; }

    std::optional<VisualAid> visualAid_;
    QString name_;
    std::function<QColor()> nameColor_;
    std::function<void()> onClick_;
};

} // namespace

ShortcutItemView::ShortcutItemView(std::shared_ptr<BaseCommand> command,
    KeybindingsManager& keybindingsManager, AnnotationManager* annotationManager,
    CommandRegistry& commandRegistry, QWidget* parent)
    : QWidget(parent)
    , command_(std::move(command))
    , keybindingsManager_(keybindingsManager)
    , annotationManager_(annotationManager)
    , commandRegistry_(commandRegistry)
{
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The parameter was moved into command_ above and is null by now, so the children are built
    // from the member.
    label_ = new CommandLabel(
        *command_, [this] { return nameColor(); }, [this] { runCommand(); }, this);
    editor_ = new ConfigurableKeybindingView(command_, keybindingsManager, commandRegistry,
        ShortcutRecorder::initialKeybinding(keybindingsManager, *command_), this);
    // The stretch of 1 gives spare width to the label and keeps the editor at the right edge.
    layout->addWidget(label_, 1);
    layout->addWidget(editor_);
    connect(&keybindingsManager, &KeybindingsManager::conflictingKeybindingsChanged, label_,
        qOverload<>(&QWidget::update));
}

QString ShortcutItemView::title() const
{
    // The cast holds because the constructor alone sets label_, and to a CommandLabel; the header
    // knows it as a plain QWidget since the class is local here.
    return static_cast<const CommandLabel*>(label_)->name();
}

void ShortcutItemView::setTitle(const QString& title)
{
    static_cast<CommandLabel*>(label_)->setName(title);
}

QColor ShortcutItemView::nameColor() const
{
    return keybindingsManager_.conflictingKeybindings().contains(command_->id())
        ? conflictColor()
        : palette().color(QPalette::WindowText);
}

void ShortcutItemView::rereadKeybinding()
{
    editor_->recorder().setCurrentKeybinding(
        ShortcutRecorder::initialKeybinding(keybindingsManager_, *command_));
}

void ShortcutItemView::runCommand()
{
    if (annotationManager_)
        CommandHelper::execute(command_->id(), commandRegistry_);
}

void ShortcutItemView::paintEvent(QPaintEvent*)
{
    if (!isHovering_)
        return;
    QPainter painter(this);
    QColor tint(142, 142, 147);
    tint.setAlphaF(0.1f);
    painter.fillRect(rect(), tint);
}

void ShortcutItemView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void ShortcutItemView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void ShortcutItemView::setHovering(bool hovering)
{
    // Repeated enters or leaves stop here, so the editor hears of real changes only.
    if (hovering == isHovering_)
        return;
    isHovering_ = hovering;
    editor_->setHovering(hovering);
    update();
}
