/*
 * Turns a click or a drop on the zone into an import. A left click runs the chooser's command
 * through the registry. The drag events decide whether the zone takes a drag and keep isDragging_
 * up to date, the one piece of changing state, which paintEvent reads for the colour of the
 * border. A drop ends in importDropped, which hands local files straight to the command runner and
 * sends picture data through the store's pending pictures first, so that an ImportPicture command
 * runs only once the picture is prepared.
 */
#include "ui/inspector/ImportSection.h"

#include "commands/CommandCalls.h"
#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/PendingPictures.h"
#include "ui/widgets/SymbolImages.h"
#include "utils/DroppedImageReader.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// Files on this computer or picture data; a link to elsewhere (a picture dragged out of a web
// browser comes with its link) is no picture of its own.
bool offersPicture(const QMimeData& data)
{
    return !DroppedImageReader::localFiles(data).isEmpty() || data.hasImage()
        || !DroppedImageReader::pictureFormat(data).isEmpty();
}

} // namespace

ImportSection::ImportSection(
    const InspectorSectionPeers& peers, const SectionSubject&, QWidget* parent)
    : InspectorSection(parent)
    , peers_(peers)
{
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(int(zoneHeight));
    setMinimumWidth(100);
}

void ImportSection::importDropped(const QMimeData& dropped)
{
    CommandRunner& runner = peers_.commandRegistry.runner();
    // This stands before both paths, so picture data is left alone too when the runner does not
    // take ImportImageFiles.
    if (!runner.takes<ImportImageFiles>())
        return;
    const QStringList files = DroppedImageReader::localFiles(dropped);
    if (!files.isEmpty()) {
        runner.run(ImportImageFiles { files });
        return;
    }
    if (!offersPicture(dropped))
        return;
    AnnotationManager& store = peers_.annotationManager;
    // The drop's data is only valid while the drop event is handled, so takePicture runs now, in
    // the capture, and the reading later works on what it took. The callbacks hold the runner and
    // the store but not the section, so they do not need it to exist still when they run.
    store.pendingPictures().prepare(
        store.currentBoardId(),
        [picture = DroppedImageReader::takePicture(dropped)] {
            return DroppedImageReader::readPicture(picture, DroppedImageReader::maximumBytes);
        },
        [&runner](const PreparedPicture& prepared) { runner.run(ImportPicture { prepared }); },
        [&store](const Error& error) {
            emit store.userWarning(
                QStringLiteral("The picture could not be imported. %1").arg(error.message));
        });
}

void ImportSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 2-wide pen falls outside the path it draws, so the path is set in by 1 to keep
    // the border within the widget.
    const QRectF zone = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor wash = palette().color(QPalette::PlaceholderText);
    wash.setAlphaF(0.1f);
    QPainterPath shape;
    shape.addRoundedRect(zone, 8, 8);
    painter.fillPath(shape, wash);
    QPen dash(isDragging_ ? QColor(0, 122, 255) : QColor(Qt::gray), 2);
    dash.setDashPattern({ 2.5, 2.5 }); // 5 points on, 5 off, in pen widths
    dash.setMiterLimit(10);
    painter.setPen(dash);
    painter.drawPath(shape);

    const QColor secondary = palette().color(QPalette::PlaceholderText);
    const QImage icon = SymbolImages::render(
        QStringLiteral("square.and.arrow.up"), 24, secondary, devicePixelRatioF());
    // With a height of 100 the centre is at 50 and top at 20: the icon starts at 20, the first
    // line fills 48 to 64 and the second 66 to 82.
    const double top = zone.center().y() - 30;
    painter.drawImage(QPointF(zone.center().x() - 12, top), icon);
    QFont small = font();
    small.setPointSizeF(12);
    painter.setFont(small);
    painter.setPen(secondary);
    painter.drawText(QRectF(zone.left(), top + 28, zone.width(), 16), Qt::AlignCenter,
        QStringLiteral("Drop images or"));
    painter.setPen(QColor(0, 122, 255));
    painter.drawText(QRectF(zone.left(), top + 46, zone.width(), 16), Qt::AlignCenter,
        QStringLiteral("Choose File"));
}

void ImportSection::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // moving off the zone before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        CommandHelper::execute(QString(CommandId::importImage), peers_.commandRegistry);
    }
}

void ImportSection::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag not accepted here brings no drop event to the zone, so links alone neither light it
    // up nor reach importDropped.
    if (!offersPicture(*event->mimeData()))
        return;
    event->acceptProposedAction();
    setDragging(true);
}

void ImportSection::dragLeaveEvent(QDragLeaveEvent*)
{
    setDragging(false);
}

void ImportSection::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event when a drag ends in a drop, so the highlight has to be ended here as
    // well.
    setDragging(false);
    event->acceptProposedAction();
    importDropped(*event->mimeData());
}

void ImportSection::setDragging(bool dragging)
{
    if (isDragging_ == dragging)
        return;
    isDragging_ = dragging;
    update();
}
