#include "ui/explorershared/ExplorerRowDrag.h"

#include "platform/InputReplay.h"
#include "platform/NotificationCenter.h"
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <QDrag>
#include <QMimeData>
#include <QWidget>

#include <memory>

namespace {

// Moves handed on once the board opened (input held meanwhile) start no drag and drop, which
// would wait for a release that already came: the drag ends at once, as a finished drag ends.
TEST(ExplorerRowDragTest, ADragFromHeldInputHandedOnEndsAtOnceWithoutADragOfTheSystem)
{
    QWidget source;
    int repaints = 0;
    int endings = 0;
    const QMetaObject::Connection ended
        = NotificationCenter::instance().observe(QString(NotificationName::dragOperationEnded),
            &source, [&](const QVariantMap&) { ++endings; });
    ExplorerRowDrag drag([&] { ++repaints; }, nullptr);

    {
        const InputReplay::Scope replaying;
        drag.run(source, std::make_unique<QMimeData>());
    }
    EXPECT_TRUE(source.findChildren<QDrag*>().isEmpty());
    EXPECT_FALSE(InputReplay::isRunning());
    EXPECT_TRUE(pollUntil([&] { return endings == 1 && repaints == 1; }));
    QObject::disconnect(ended);
}

} // namespace
