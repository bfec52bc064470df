#include "ui/widgets/OpenFieldEdit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

// Watches every press of the program while an edit is open.
class PressWatcher final : public QObject {
public:
    QPointer<QWidget> input;
    QPointer<QWidget> area;
    std::function<void()> endEdit;
    const QObject* previewOwner = nullptr;
    std::function<void()> takeBackPreview;

    static PressWatcher& shared()
    {
        static auto* watcher = [] {
            auto* made = new PressWatcher(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(made);
            return made;
        }();
        return *watcher;
    }

    void endNow()
    {
        // Taken first: ending the edit takes the focus, which comes back here through end().
        const std::function<void()> ending = std::exchange(endEdit, nullptr);
        // A field gone with its input has nothing left to end.
        const bool isAlive = !input.isNull();
        input.clear();
        area.clear();
        if (ending && isAlive)
            ending();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            break;
        default:
            return false;
        }
        if (!endEdit || !watched->isWidgetType())
            return false;
        if (!isWithinArea(static_cast<QWidget*>(watched)))
            endNow();
        return false;
    }

private:
    using QObject::QObject;

    // Across windows too: the presets menu a field opens is a window of its own.
    bool isWithinArea(const QWidget* widget) const
    {
        for (; widget; widget = widget->parentWidget()) {
            if (widget == area)
                return true;
        }
        return false;
    }
};

} // namespace

void OpenFieldEdit::begin(QWidget& input, QWidget& area, std::function<void()> endEdit)
{
    PressWatcher& watcher = PressWatcher::shared();
    // Two fields never hold the focus at once; one that still counts as open ends here.
    if (watcher.input && watcher.input != &input)
        watcher.endNow();
    watcher.input = &input;
    watcher.area = &area;
    watcher.endEdit = std::move(endEdit);
}

void OpenFieldEdit::end(const QWidget& input)
{
    PressWatcher& watcher = PressWatcher::shared();
    if (watcher.input != &input)
        return;
    watcher.input.clear();
    watcher.area.clear();
    watcher.endEdit = nullptr;
}

void OpenFieldEdit::endOpenEdit()
{
    PressWatcher& watcher = PressWatcher::shared();
    watcher.endNow();
    watcher.previewOwner = nullptr;
    if (const std::function<void()> takeBack = std::exchange(watcher.takeBackPreview, nullptr))
        takeBack();
}

void OpenFieldEdit::beginPreview(const QObject& owner, std::function<void()> takeBack)
{
    PressWatcher& watcher = PressWatcher::shared();
    watcher.previewOwner = &owner;
    watcher.takeBackPreview = std::move(takeBack);
}

void OpenFieldEdit::endPreview(const QObject& owner)
{
    PressWatcher& watcher = PressWatcher::shared();
    if (watcher.previewOwner != &owner)
        return;
    watcher.previewOwner = nullptr;
    watcher.takeBackPreview = nullptr;
}

bool OpenFieldEdit::isOpen()
{
    const PressWatcher& watcher = PressWatcher::shared();
    return watcher.input && watcher.endEdit;
}
