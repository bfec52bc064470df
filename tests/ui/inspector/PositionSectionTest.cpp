/*
 * Checks the position, rotation and layer controls, both as texts computed from a selection and as
 * fields in a live section. Typed values pass through a field's controller into the store, and the
 * results are read back from there. Further tests cover fields that follow moves made elsewhere,
 * and the rotation field being replaced when the selection changes.
 */
#include "ui/inspector/PositionSection.h"

#include "store/SelectionGeometry.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/SectionTestSupport.h"

#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

class PositionSectionTest : public SectionTest {
protected:
    std::pair<QString, QString> positionOf(const std::vector<Annotation>& selected)
    {
        // The extra rectangle lies up and to the left of the items under test; if it were counted,
        // the union's corner would read -500.
        placeSelected(selected, { makeRectangle(-500, -500) });
        return { PositionSection::xPosition(subject()), PositionSection::yPosition(subject()) };
    }
    QString rotationOf(const std::vector<Annotation>& selected)
    {
        placeSelected(selected);
        return PositionSection::currentRotation(subject());
    }
    Annotation square = makeRectangle(0, 0, 100, 100);
};

// Unturned items give the corner of their union: lefts 10 and 30 with tops 10 and 5 show 10 and 5.
// A turned first item gives its own top left corner after turning about its centre. For the square
// at 30 degrees that corner is (-50, -50) from the centre (50, 50), which turns to about (-18.3,
// -68.3) and so shows 31.7 and -18.3.
TEST_F(PositionSectionTest, XAndYShowTheUnionOrTheFirstItemsTurnedCorner)
{
    using Shown = std::pair<QString, QString>;
    EXPECT_EQ(positionOf({ makeRectangle(100, 50, 40, 20) }), Shown("100", "50"));
    EXPECT_EQ(positionOf({ makeRectangle(10, 10), makeRectangle(30, 5) }), Shown("10", "5"));
    EXPECT_EQ(positionOf({ rotated(square, 180) }), Shown("100", "100"));
    EXPECT_EQ(positionOf({ rotated(square, 30) }), Shown("31.7", "-18.3"));
    // Only the second is turned: the first item's own corner, not the union's.
    EXPECT_EQ(
        positionOf({ makeRectangle(20, 30), rotated(makeRectangle(0, 0), 45) }), Shown("20", "30"));
    EXPECT_EQ(positionOf({}), Shown("", ""));
}

TEST_F(PositionSectionTest, TheRotationHasOneDecimalOrIsMixed)
{
    const Annotation a = makeRectangle(0, 0);
    const Annotation b = makeRectangle(50, 0);
    // Equal angles keep a trailing zero, and 12.34 is cut to one decimal.
    EXPECT_EQ(rotationOf({ rotated(a, 30), rotated(b, 30) }), "30.0");
    EXPECT_EQ(rotationOf({ rotated(a, 30), rotated(b, 45) }), "Mixed");
    EXPECT_EQ(rotationOf({ rotated(a, 12.34) }), "12.3");
    EXPECT_EQ(rotationOf({}), "");
}

TEST_F(PositionSectionTest, TypingXOfATurnedItemPutsItsShownCornerThere)
{
    const Annotation turned = rotated(square, 30);
    placeSelected({ turned });
    PositionSection section(peers(), subject());
    // Taken before the edit, as typing X must slide the item sideways only: the shown corner goes
    // from 31.7 to 40, and the bounds shift by that difference instead of starting at 40.
    const QString yBefore = PositionSection::yPosition(subject());
    DraggableFieldController& x = section.xField()->controller();
    x.setFocused(true);
    x.textEdited(QStringLiteral("40"));
    x.submit();
    endEvent();
    EXPECT_EQ(PositionSection::xPosition(subject()), "40");
    EXPECT_EQ(PositionSection::yPosition(subject()), yBefore);
    store->undo();
    EXPECT_EQ(stored(turned).bounds, turned.bounds);
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(PositionSectionTest, TypingXOfUnturnedItemsPutsTheirUnionThere)
{
    const Annotation a = makeRectangle(10, 10);
    placeSelected({ a, makeRectangle(30, 5) });
    PositionSection section(peers(), subject());
    DraggableFieldController& x = section.xField()->controller();
    x.setFocused(true);
    x.textEdited(QStringLiteral("100"));
    x.submit();
    // This item holds the union's left edge at 10, so it lands on the typed value itself.
    EXPECT_EQ(stored(a).bounds.left(), 100);
}

// Moves that raise no refresh counter: X and Y follow the items all the same.
TEST_F(PositionSectionTest, XAndYFollowWhateverMovesTheItems)
{
    placeSelected({ makeRectangle(400, 100), makeRectangle(500, 150), makeRectangle(700, 120) });
    PositionSection section(peers(), subject());
    const auto shown = [&] {
        return std::pair(section.xField()->input()->text(), section.yField()->input()->text());
    };
    struct Move {
        const char* name;
        std::function<void()> run;
    };
    // The moves build on one another: the undo takes back the aligning just before it, so their
    // order matters.
    const Move moves[] = {
        { "a nudge",
            [&] {
                store->selectionGeometry().moveSelectedAnnotationsDebounced({ 10, 0 });
            } },
        { "centring", [&] { store->selectionGeometry().centerSelectedAnnotationsHorizontally(); } },
        { "aligning the bottoms",
            [&] { store->selectionGeometry().alignSelectedAnnotationsBottom(); } },
        { "undoing that", [&] { store->undo(); } },
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        const auto before = shown();
        move.run();
        endEvent();
        // The text must change as well as match the store; otherwise a move without effect would
        // pass unnoticed.
        EXPECT_NE(shown(), before);
        EXPECT_EQ(shown(),
            std::pair(
                PositionSection::xPosition(subject()), PositionSection::yPosition(subject())));
    }
}

TEST_F(PositionSectionTest, ANewSelectionMakesANewRotationField)
{
    placeSelected({ makeRectangle(0, 0) });
    PositionSection section(peers(), subject());
    // Watched rather than compared: a new field may take the old one's address.
    const QPointer<const DraggableField> first = section.rotationField();
    // Refreshing with the same selection must keep the field object.
    section.refresh(subject());
    EXPECT_EQ(section.rotationField(), first.data());
    placeSelected({ makeRectangle(40, 0) });
    section.refresh(subject());
    // QPointer clears itself when its object is destroyed, so the old field has to be gone by the
    // time refresh returns.
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(section.rotationField(), nullptr);
}

TEST_F(PositionSectionTest, TheLayerRowHoldsAllFourButtonsOrNone)
{
    // Three of the four commands are not enough: the row stays out altogether until the last is
    // registered.
    for (const char* id : { "send_to_back", "bring_to_front", "send_backward" })
        addCommand(QString::fromLatin1(id));
    placeSelected({ makeRectangle(0, 0) });
    {
        PositionSection section(peers(), subject());
        EXPECT_TRUE(section.findChildren<ToolbarButton*>().isEmpty());
    }
    // Kept so that the click below can be counted as exactly one run.
    auto forward = addCommand(QStringLiteral("bring_forward"));
    PositionSection section(peers(), subject());
    QStringList order;
    for (const ToolbarButton* button : section.findChildren<ToolbarButton*>())
        order << button->objectName();
    EXPECT_EQ(
        order, QStringList({ "send_to_back", "bring_to_front", "send_backward", "bring_forward" }));
    QTest::mouseClick(button(section, "bring_forward"), Qt::LeftButton);
    EXPECT_EQ(forward->runs, 1);
}

} // namespace
