#include "ui/canvas/ChromeContainer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A panel whose own click changes the inputs it was built from, as a tool button does: the
// click handler must not run on a deleted widget.
TEST(ChromeContainerTest, APanelReplacedByItsOwnClickIsHiddenAtOnceAndDeletedAfterTheEvent)
{
    QWidget overlay;
    ChromeContainer<ToolbarInputs> container(overlay);
    QPointer<QPushButton> clicked;
    bool handlerFinished = false;
    container.setContentBuilder([&](QWidget* parent) {
        auto* button = new QPushButton(parent);
        QObject::connect(button, &QPushButton::clicked, button, [&, button] {
            container.setInputs({ false });
            // Still inside the panel's own handler.
            handlerFinished = button->objectName().isEmpty();
        });
        return button;
    });
    container.setInputs({ true });
    clicked = qobject_cast<QPushButton*>(container.content());
    ASSERT_TRUE(clicked);

    clicked->click();
    EXPECT_TRUE(handlerFinished);
    EXPECT_FALSE(container.content());
    ASSERT_TRUE(clicked) << "deleted only once the event is over";
    EXPECT_TRUE(clicked->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(clicked);
}

} // namespace
