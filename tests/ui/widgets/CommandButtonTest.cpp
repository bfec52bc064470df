/*
 * Builds toolbar buttons from registered commands and checks their size, glyph, shortcut and click
 * behaviour. Each test registers a command through the fixture's add, then hands it to make, which
 * passes the store, registry and keybindings to the button factory. Clicks are real mouse events,
 * so they take the button's own path to the command.
 */
#include "ui/widgets/CommandButton.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandTestSupport.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "store/AnnotationManagerTestSupport.h"
#include "ui/widgets/ToolbarButton.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class AidCommand final : public TestCommand {
public:
    AidCommand(const QString& id, std::optional<VisualAid> aid)
        : TestCommand(id)
        , aid_(std::move(aid))
    {
    }
    std::optional<VisualAid> visualAid() const override { return aid_; }

private:
    std::optional<VisualAid> aid_;
};

class CommandButtonTest : public AnnotationManagerTest {
protected:
    std::shared_ptr<AidCommand> add(const QString& id, std::optional<VisualAid> aid)
    {
        auto command = std::make_shared<AidCommand>(id, std::move(aid));
        // Registering matters for clicks: a button runs its command by looking the id up here.
        registry.registerCommand(command);
        return command;
    }
    std::unique_ptr<ToolbarButton> make(
        const BaseCommand& command, CommandButtonOptions options = {})
    {
        return std::unique_ptr<ToolbarButton>(CommandButton::make(command,
            { .annotationManager = *store,
                .commandRegistry = registry,
                .keybindings = &keybindings },
            std::move(options), nullptr));
    }

    // Declared before the registry, whose peers take it, because members are constructed in this
    // order.
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
};

TEST_F(CommandButtonTest, TheWidthFollowsTheGlyphShown)
{
    const auto text = add(QStringLiteral("text"), VisualAid::text(QStringLiteral("Aa")));
    const auto icon = add(QStringLiteral("icon"), VisualAid::icon(QStringLiteral("pin")));
    const auto none = add(QStringLiteral("none"), std::nullopt);
    EXPECT_EQ(make(*text)->size(), QSize(55, 24));
    EXPECT_EQ(make(*icon)->size(), QSize(24, 24));
    // A command with no glyph of its own falls back to the "command" icon.
    EXPECT_EQ(make(*none)->visualAid(), VisualAid::icon(QStringLiteral("command")));

    CommandButtonOptions glyph;
    glyph.visualAid = VisualAid::icon(QStringLiteral("magnifyingglass"));
    // The same command that was 55 wide as text becomes 24 wide, so the size comes from the
    // override.
    const auto overridden = make(*text, glyph);
    EXPECT_EQ(overridden->size(), QSize(24, 24));
    EXPECT_EQ(overridden->style().activeHighlight, ToolbarButton::standardActiveHighlight());
}

TEST_F(CommandButtonTest, AClickRunsTheCommandByIdBetweenItsStepsWithTheUsersShortcut)
{
    const auto command = add(QStringLiteral("run"), std::nullopt);
    const Keybinding shortcut(QStringLiteral("k"), ModifierFlags {});
    keybindings.updateKeybinding(command->id(), shortcut);
    std::vector<int> order;
    command->onExecute = [&order] { order.push_back(2); };
    CommandButtonOptions options;
    options.before = [&order] { order.push_back(1); };
    options.after = [&order] { order.push_back(3); };
    const auto button = make(*command, std::move(options));
    EXPECT_EQ(button->keyBinding(), shortcut);
    QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));

    // Once unregistered, only the steps run.
    registry.unregisterCommand(command->id());
    // The local pointer still keeps the command alive, so the missing 2 shows that the click goes
    // through the registry and not through the command given at creation.
    QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3, 1, 3 }));
}

} // namespace
