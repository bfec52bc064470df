/*
 * Builds a WindowSection from the fixture's store, keybindings and command registry and reads its
 * buttons back by command id. The commands are registered before any section exists, because a
 * button whose command is unknown is left out. When a test changes the store afterwards, it calls
 * refresh() before it looks at the buttons again.
 */
#include "ui/inspector/WindowSection.h"

#include "ui/inspector/SectionTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

class WindowSectionTest : public SectionTest {
protected:
    WindowSectionTest()
    {
        // toggle_indicator is absent from these ids, and MissingCommandsLeaveTheirButtonsOut
        // depends on that gap.
        for (const char* id : { "toggle_background", "toggle_blackboard", "toggle_whiteboard",
                 "toggle_snap_guides" })
            addCommand(QString::fromLatin1(id));
    }
};

TEST_F(WindowSectionTest, TheBackgroundButtonShowsItsState)
{
    store->setIsBackgroundEnabled(true);
    WindowSection section(peers(), subject());
    ToolbarButton* background = button(section, "toggle_background");
    EXPECT_TRUE(background->isActive());
    EXPECT_EQ(background->visualAid(), VisualAid::icon("checkmark.square.fill"));
    store->setIsBackgroundEnabled(false);
    section.refresh(subject());
    EXPECT_FALSE(background->isActive());
    EXPECT_EQ(background->visualAid(), VisualAid::icon("square"));
}

TEST_F(WindowSectionTest, OnlyTheBoardOfTheBoardsColourIsActive)
{
    WindowSection section(peers(), subject());
    // One section runs through all cases, so the white case also checks that the black button goes
    // off again. Red and no board at all both leave the two buttons inactive.
    const struct {
        std::optional<Color> board;
        bool black, white;
    } cases[] = { { Color::black(), true, false }, { Color::white(), false, true },
        { Color { 1, 0, 0, 1 }, false, false }, { std::nullopt, false, false } };
    for (const auto& c : cases) {
        store->setBlackboardColor(c.board);
        section.refresh(subject());
        EXPECT_EQ(button(section, "toggle_blackboard")->isActive(), c.black);
        EXPECT_EQ(button(section, "toggle_whiteboard")->isActive(), c.white);
    }
}

TEST_F(WindowSectionTest, MissingCommandsLeaveTheirButtonsOut)
{
    WindowSection section(peers(), subject());
    EXPECT_EQ(button(section, "toggle_indicator"), nullptr);
    EXPECT_NE(button(section, "toggle_snap_guides"), nullptr);
    QStringList labels;
    // Only direct children count, which keeps labels nested in other child widgets out of the
    // list.
    for (const QLabel* label : section.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        labels << label->text();
    EXPECT_EQ(labels, QStringList({ "Background", "Boards", "Visuals" }));
}

TEST_F(WindowSectionTest, TheAidsShowTheUsersShortcutButTheBackgroundItsOwn)
{
    const Keybinding mine(QStringLiteral("k"), ModifierFlags(ModifierFlags::command | ModifierFlags::control));
    // Both commands get the same shortcut before the section is built, so a difference below can
    // only come from how each button picks its binding.
    keybindings.updateKeybinding(QStringLiteral("toggle_snap_guides"), mine);
    keybindings.updateKeybinding(QStringLiteral("toggle_background"), mine);
    WindowSection section(peers(), subject());
    EXPECT_EQ(button(section, "toggle_snap_guides")->keyBinding(), mine);
    EXPECT_NE(button(section, "toggle_background")->keyBinding(), mine);
}

} // namespace
