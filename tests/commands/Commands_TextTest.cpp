/*
 * Runs the commands that change the formatting of a selected text. The fixture places one text
 * with known properties and keeps its own copy as the reference. A table pairs each command with a
 * predicate on the property it should change, and one loop runs, checks and undoes every row, so
 * that each starts from the same text. The font family command is tested apart, because it takes
 * the family as an argument of execute.
 */
#include "commands/Commands_Text.h"

#include "commands/CommandRunner.h"
#include "store/AnnotationManagerTestSupport.h"
#include "utils/TextMeasurer.h"

#include <gtest/gtest.h>

namespace {

class TextCommandsTest : public AnnotationManagerTest {
protected:
    TextCommandsTest()
    {
        text.type = AnnotationType::text;
        text.points = { QPointF(10, 10) };
        TextProperties properties;
        properties.text = QStringLiteral("text");
        // An explicit height gives the line height rows a value to leave: above 12, below 12 or
        // unset.
        properties.lineHeight = 12;
        text.textProperties = properties;
        // The bounds are calculated from the point and the properties, so they come after both.
        // calculateOBBPoints then receives the item with its bounds already filled in.
        text.bounds = calculateTextBounds(
            store->textMeasurer(), text.points.front(), properties, false, false);
        text.obbPoints = calculateOBBPoints(text);
        store->setAnnotations({ text });
        store->setSelectedAnnotations({ text.id });
        endEvent();
    }

    // Looks the text up on each call, because commands change the store's item and not the
    // fixture's copy. The id must be on the board, since the result is dereferenced unchecked.
    TextProperties properties() const { return *store->getAnnotationById(text.id)->textProperties; }

    Annotation text;
};

TEST_F(TextCommandsTest, EachCommandChangesTheSelectedTextAsOneStep)
{
    // A new row needs a predicate that is false for the fixture's text, or it would pass without
    // the command doing anything. The two sizing rows are told apart by height alone: both need a
    // width, but only the fixed size sets a height.
    const struct {
        std::function<std::unique_ptr<BaseCommand>(AnnotationManager&)> make;
        std::function<bool(const TextProperties&)> changed;
    } cases[] = {
        { [](AnnotationManager& s) { return std::make_unique<ToggleBoldCommand>(s); },
            [](const TextProperties& p) { return p.fontWeight == FontWeight::bold; } },
        { [](AnnotationManager& s) { return std::make_unique<ToggleItalicCommand>(s); },
            [](const TextProperties& p) { return p.isItalic; } },
        { [](AnnotationManager& s) { return std::make_unique<ToggleUnderlineCommand>(s); },
            [](const TextProperties& p) { return p.isUnderlined; } },
        { [](AnnotationManager& s) { return std::make_unique<AlignTextCenterCommand>(s); },
            [](const TextProperties& p) { return p.alignment == TextAlignment::center; } },
        { [](AnnotationManager& s) { return std::make_unique<AlignTextRightCommand>(s); },
            [](const TextProperties& p) { return p.alignment == TextAlignment::trailing; } },
        { [](AnnotationManager& s) { return std::make_unique<AutoHeightTextCommand>(s); },
            [](const TextProperties& p) { return p.width && !p.height; } },
        { [](AnnotationManager& s) { return std::make_unique<FixedSizeTextCommand>(s); },
            [](const TextProperties& p) { return p.width && p.height; } },
        { [](AnnotationManager& s) { return std::make_unique<IncreaseLineHeightCommand>(s); },
            [](const TextProperties& p) { return p.lineHeight > 12; } },
        { [](AnnotationManager& s) { return std::make_unique<DecreaseLineHeightCommand>(s); },
            [](const TextProperties& p) { return p.lineHeight < 12; } },
        { [](AnnotationManager& s) { return std::make_unique<AutoLineHeightCommand>(s); },
            [](const TextProperties& p) { return !p.lineHeight; } },
        { [](AnnotationManager& s) { return std::make_unique<IncreaseTextSizeCommand>(s); },
            [](const TextProperties& p) { return p.fontSize > 24; } },
    };
    for (const auto& c : cases) {
        const std::unique_ptr<BaseCommand> command = c.make(*store);
        SCOPED_TRACE(command->id().toStdString());
        CommandRunner(store.get()).run(*command);
        endEvent();
        EXPECT_TRUE(c.changed(properties()));
        // Undo is part of the check and also resets the text for the next row. Since all
        // properties are compared, a command that changed a second one without recording it would
        // fail here.
        store->undo();
        EXPECT_EQ(properties(), *text.textProperties);
    }
}

TEST_F(TextCommandsTest, ApplyFontFamilyAppliesOnlyAGivenFamily)
{
    ApplyFontFamilyCommand command(*store);
    command.execute();
    EXPECT_EQ(properties().fontFamily, QStringLiteral("System Font"));
    // Without a family there is nothing to apply and no step to record. The fixture doesn't clear
    // the history, so this also relies on placing the text having recorded nothing.
    EXPECT_FALSE(undoManager.canUndo());
    command.execute(QStringLiteral("Serif"));
    EXPECT_EQ(properties().fontFamily, QStringLiteral("Serif"));
    // The family becomes the store's current one as well, beside the change to the selected text.
    EXPECT_EQ(store->currentFontFamily(), QStringLiteral("Serif"));
}

} // namespace
