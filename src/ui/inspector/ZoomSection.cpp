/*
 * Ties numeric fields and switches to a zoom manager: edits leave as commands, and the manager's
 * signals come back through update, which rewrites the texts and button states. Each field also
 * carries a keepView closure that can put the view back after a preview. The offset fields take
 * their enabled state when made, so update replaces them when zooming turns on or off. Without a
 * manager the section stays empty.
 */
#include "ui/inspector/ZoomSection.h"

#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "store/ZoomManager.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/InspectorRows.h"
#include "ui/widgets/ToolbarButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <limits>

namespace {

VisualAid checkbox(bool checked)
{
    return VisualAid::icon(
        checked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"));
}

// The zoom fields change the view: a preview is taken back by putting the zoom back where the
// edit found it (where a running change was going), not by zooming again about the pointer.
std::function<std::function<void()>()> keptView(ZoomManager& zoom)
{
    // Works in two steps: the outer call records the scale and offset at that moment, and the
    // function it returns restores them. The manager is held by reference, so it must outlive both
    // functions. The settled values are taken because a view caught halfway through a change from
    // 1 to 2 would otherwise come back at, say, 1.5.
    return [&zoom] {
        const double scale = zoom.settledZoomScale();
        const QSizeF offset = zoom.settledZoomOffset();
        return std::function<void()>(
            [&zoom, scale, offset] { zoom.restoreZoomLevel(scale, offset); });
    };
}

} // namespace

ZoomSection::ZoomSection(
    const InspectorSectionPeers& peers, const SectionSubject& subject, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
    , zoom_(peers.zoomManager)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* first = InspectorRows::row(4);
    column->addLayout(first);
    // Kept as a member because update adds new offset fields to this row long after construction.
    offsetRow_ = InspectorRows::row(4);
    column->addLayout(offsetRow_);
    // The fields stay null from here on; update returns on the same test before it touches them.
    if (!zoom_)
        return;

    DraggableFieldSettings settings;
    settings.commandId = QString(CommandId::setZoomScale);
    settings.context = QStringLiteral("scale");
    settings.keepView = keptView(*zoom_);
    settings.dragSensitivity = 0.2;
    // In percent like the text and the menu, so the least scale is 0.02 in the manager's own unit.
    settings.minValue = 2;
    settings.maxDigits = 10;
    settings.roundingBehavior = RoundingBehavior::integer();
    DraggableFieldLook look;
    look.prefixSymbol = QStringLiteral("%");
    look.menuValues = { 2, 25, 50, 75, 100, 125, 150, 200, 300, 400 };
    look.placeholder = QStringLiteral("Scale");
    look.tooltipText
        = QStringLiteral("Adjust zoom level percentage. Edit or drag left/right to change.");
    scale_ = new DraggableField(
        peers.annotationManager, peers.commandRegistry, settings, look, scaleText(*zoom_), this);
    scale_->setObjectName(QStringLiteral("zoomScaleField"));
    first->addWidget(scale_, 1);

    auto* buttons = InspectorRows::row(4);
    toggleZoom_ = InspectorRows::commandButton(
        peers, QString(CommandId::toggleZoom), false, this, checkbox(zoom_->isEnabled()));
    zoomOutLock_ = InspectorRows::commandButton(peers, QString(CommandId::disableZoomOut), false,
        this, VisualAid::icon(QStringLiteral("lock.display")));
    zoomEffect_
        = InspectorRows::commandButton(peers, QString(CommandId::toggleZoomEffect), true, this);
    for (ToolbarButton* button : { toggleZoom_, zoomOutLock_, zoomEffect_ }) {
        if (button)
            buttons->addWidget(button);
    }
    first->addLayout(buttons, 1);

    // Remembers the state the offset fields are made with. It has to be set before refresh, whose
    // comparison in update would otherwise replace the new fields at once when zooming is on.
    offsetsEnabled_ = zoom_->isEnabled();
    offsetX_ = makeOffsetField(true, offsetsEnabled_);
    offsetY_ = makeOffsetField(false, offsetsEnabled_);

    // Connected only after the fields exist, since update writes to the scale and offset fields
    // without testing them for null.
    ZoomManager* zoom = zoom_;
    connect(zoom, &ZoomManager::zoomScaleChanged, this, &ZoomSection::update);
    connect(zoom, &ZoomManager::zoomOffsetChanged, this, &ZoomSection::update);
    connect(zoom, &ZoomManager::isZoomOutDisabledChanged, this, &ZoomSection::update);
    connect(zoom, &ZoomManager::zoomEffectEnabledChanged, this, &ZoomSection::update);
    refresh(subject);
}

// Adds the new field at the end of offsetRow_, so X must be made before Y to stand on the left.
// Needs a living zoom manager.
DraggableField* ZoomSection::makeOffsetField(bool isX, bool isEnabled)
{
    DraggableFieldSettings settings;
    settings.commandId = QString(CommandId::updateZoomOffset);
    settings.context = isX ? QStringLiteral("x") : QStringLiteral("y");
    settings.keepView = keptView(*zoom_);
    settings.dragSensitivity = 1;
    // lowest() is the most negative double; min() would be the smallest positive one and shut out
    // offsets of zero and below.
    settings.minValue = std::numeric_limits<double>::lowest();
    settings.maxValue = std::numeric_limits<double>::max();
    settings.maxDigits = 10;
    settings.takesNegative = true;
    settings.roundingBehavior = RoundingBehavior::integer();
    DraggableFieldLook look;
    look.prefixSymbol = isX ? QStringLiteral("X") : QStringLiteral("Y");
    look.placeholder = look.prefixSymbol;
    look.isEnabled = isEnabled;
    look.tooltipText = isX
        ? QStringLiteral("Adjust horizontal position. Edit or drag left/right to change.")
        : QStringLiteral("Adjust vertical position. Edit or drag left/right to change.");
    auto* field = new DraggableField(peers_.annotationManager, peers_.commandRegistry, settings,
        look, offsetText(*zoom_, isX), this);
    field->setObjectName(
        isX ? QStringLiteral("zoomOffsetXField") : QStringLiteral("zoomOffsetYField"));
    offsetRow_->addWidget(field);
    return field;
}

void ZoomSection::refresh(const SectionSubject&)
{
    update();
}

void ZoomSection::update()
{
    // zoom_ is a QPointer and turns null when the manager is destroyed; the fields then keep their
    // last texts.
    if (!zoom_)
        return;
    scale_->setText(scaleText(*zoom_));
    // The offsets can be edited only while zoomed: their fields are made again when that changes.
    if (zoom_->isEnabled() != offsetsEnabled_) {
        // Stored before the new fields are made from it, so the next update finds the states equal
        // and only sets texts.
        offsetsEnabled_ = zoom_->isEnabled();
        // The change may come from a number typed into one of them, whose key press is not
        // over yet: they go once it is.
        for (DraggableField* field : { offsetX_, offsetY_ }) {
            if (field) {
                // deleteLater acts only once control is back in the event loop. Hidden now, the
                // old field takes no room in the row beside its replacement.
                field->hide();
                field->deleteLater();
            }
        }
        // The members change at once, so a pointer obtained earlier from offsetXField or
        // offsetYField belongs to a field about to be deleted and must be fetched again.
        offsetX_ = makeOffsetField(true, offsetsEnabled_);
        offsetY_ = makeOffsetField(false, offsetsEnabled_);
    } else {
        offsetX_->setText(offsetText(*zoom_, true));
        offsetY_->setText(offsetText(*zoom_, false));
    }
    if (toggleZoom_) {
        toggleZoom_->setVisualAid(checkbox(zoom_->isEnabled()));
        toggleZoom_->setActive(zoom_->isEnabled());
    }
    if (zoomOutLock_)
        zoomOutLock_->setActive(zoom_->isZoomOutDisabled());
    if (zoomEffect_)
        zoomEffect_->setActive(zoom_->zoomEffectEnabled());
}

QString ZoomSection::scaleText(const ZoomManager& zoom)
{
    // The manager's scale is a factor: 1.5 is shown as 150. This is the current scale, not the
    // settled one that keptView records.
    return formatted(zoom.zoomScale() * 100);
}

QString ZoomSection::offsetText(const ZoomManager& zoom, bool isX)
{
    // The offset is a size, with its width as the horizontal part and its height as the vertical
    // one.
    return formatted(isX ? zoom.zoomOffset().width() : zoom.zoomOffset().height());
}
