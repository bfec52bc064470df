#include "ui/explorershared/ExplorerRowDrag.h"

#include "platform/InputReplay.h"
#include "platform/NotificationCenter.h"
#include "ui/widgets/DragInProgress.h"

#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

ExplorerRowDrag::ExplorerRowDrag(std::function<void()> repaintRows, QObject* parent)
    : QObject(parent)
    , repaintRows_(std::move(repaintRows))
{
}

void ExplorerRowDrag::run(QWidget& source, std::unique_ptr<QMimeData> payload)
{
    // Moves handed on once the board opened (input held meanwhile) belong to a gesture that is
    // over: a drag started from them would wait for a release that is already gone.
    if (InputReplay::isRunning()) {
        endLater();
        return;
    }
    QPointer<ExplorerRowDrag> self = this;
    auto* drag = new QDrag(&source);
    drag->setMimeData(payload.release());
    DragInProgress::begin();
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    DragInProgress::end();
    // The view may have gone while the drag ran its own event loop.
    if (self)
        self->endLater();
}

void ExplorerRowDrag::endLater()
{
    if (endPending_)
        return;
    endPending_ = true;
    QPointer<ExplorerRowDrag> self = this;
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            self->endPending_ = false;
            NotificationCenter::instance().post(QString(NotificationName::dragOperationEnded));
            self->repaintRows_();
        },
        Qt::QueuedConnection);
}

void ExplorerRowDrag::applyDropLater(std::function<void()> apply)
{
    QPointer<ExplorerRowDrag> self = this;
    QMetaObject::invokeMethod(
        this,
        [self, apply = std::move(apply)] {
            if (!self)
                return;
            apply();
            self->repaintRows_();
        },
        Qt::QueuedConnection);
}
