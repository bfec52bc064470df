/*
 * Runs a deferred step either from a single-shot Qt timer or from the application's next focus
 * change to a non-dialog window. Both are tied to the context object, so destroying it drops a
 * pending step.
 */
#include "services/ComboStepTimer.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {

bool isDialog(const QWindow& window)
{
    const Qt::WindowType type = window.type();
    return type == Qt::Dialog || type == Qt::Sheet || type == Qt::Popup;
}

class SystemComboStepTimer final : public ComboStepTimer {
public:
    void after(int milliseconds, QObject* context, std::function<void()> step) override
    {
        QTimer::singleShot(milliseconds, context, std::move(step));
    }

    void whenWindowBecomesKey(QObject* context, std::function<void()> step) override
    {
        // The handle lives on the heap because the functor must hold it before connect() has
        // returned it.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, context,
            [connection, step = std::move(step)](QWindow* window) {
                // Null means no window here has the focus; the wait goes on.
                if (!window || isDialog(*window))
                    return;
                // Disconnecting ends this functor's captures: the step is copied first.
                const std::function<void()> run = step;
                QObject::disconnect(*connection);
                run();
            });
    }
};

} // namespace

std::shared_ptr<ComboStepTimer> ComboStepTimer::system()
{
    static const std::shared_ptr<ComboStepTimer> timer = std::make_shared<SystemComboStepTimer>();
    return timer;
}
