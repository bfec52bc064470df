/*
 * Sends right-click events straight to the canvas and reads the first row of whatever popup is
 * then active, which tells the menus apart. The tests set the tool, hover, selection or panel
 * state first, since these decide which menu opens, if one does.
 */
#include "ui/canvas/ContentViewTestSupport.h"

#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "ui/contextmenu/ContextMenu.h"

#include <QApplication>
#include <QContextMenuEvent>

#include <gtest/gtest.h>

namespace {

// A canvas view with a command registry, right-clicked by context-menu events as a mouse press
// brings them.
class ContextMenuOpeningTest : public ContentViewTest {
protected:
    void SetUp() override
    {
        // The peers copy this pointer when the view is built, so it has to be set before
        // makeView().
        commandRegistry = &registry;
        makeView();
    }
    void TearDown() override
    {
        // A menu left open by a test is closed while its view still exists; the loop goes on until
        // no popup is active.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ContentViewTest::TearDown();
    }

    // The first row of the menu the click opened; empty for none.
    QString rightClick(QPoint at, QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse)
    {
        QContextMenuEvent event(reason, at, canvas().mapToGlobal(at));
        QCoreApplication::sendEvent(&canvas(), &event);
        // With no popup, or one of another type, the cast gives null and the result is an empty
        // string.
        auto* menu = qobject_cast<ContextMenu*>(QApplication::activePopupWidget());
        return menu ? menu->actions().front()->text() : QString();
    }

    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings, nullptr } };
};

TEST_F(ContextMenuOpeningTest, ARightClickOpensTheMenuOfWhatIsUnderThePointer)
{
    EXPECT_EQ(rightClick(QPoint(500, 400)), "Paste\tCtrl+V");
    QApplication::activePopupWidget()->close();

    const Annotation item = draw(makeRectangle(100, 100, 200, 100));
    useTool(AnnotationType::move);
    // (100, 150) lies on the rectangle's left edge, halfway down.
    moveTo(QPoint(100, 150));
    ASSERT_TRUE(view->hoveredAnnotation());
    EXPECT_EQ(rightClick(QPoint(100, 150)), "Select This Item");
    QApplication::activePopupWidget()->close();

    store->setSelectedAnnotations({ item.id });
    // The pointer is away from the item here, so the row comes from the selection.
    moveTo(QPoint(600, 600));
    EXPECT_EQ(rightClick(QPoint(600, 600)), "1 item selected");
}

TEST_F(ContextMenuOpeningTest, NoMenuOpensOverAPanelOrFromTheMenuKey)
{
    panels.setIsUIHovered(true);
    EXPECT_EQ(rightClick(QPoint(500, 400)), QString());
    panels.setIsUIHovered(false);
    EXPECT_EQ(rightClick(QPoint(500, 400), QContextMenuEvent::Keyboard), QString());
}

} // namespace
