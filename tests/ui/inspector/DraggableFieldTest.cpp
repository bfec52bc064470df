#include "ui/inspector/DraggableField.h"

#include "commands/ValueCommands.h"
#include "platform/ManualClock.h"
#include "store/UIManager.h"
#include "support/RecordedInput.h"
#include "ui/inspector/InspectorSectionTable.h"
#include "ui/inspector/InspectorTestSupport.h"
#include "ui/inspector/RightToolbarSections.h"
#include "ui/inspector/ToolbarSectionView.h"
#include "ui/inspector/UnifiedShapeSection.h"

#include "ui/widgets/CommandTooltip.h"
#include "ui/widgets/TooltipState.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A field over the recording command in an active window, one rectangle of width 10 selected.
class DraggableFieldTest : public InspectorStoreTest {
protected:
    DraggableFieldTest()
    {
        rectangle.thickness = 10;
        placeSelected({ rectangle });
        window.resize(200, 40);
    }
    DraggableField& build(std::vector<double> presets = {})
    {
        DraggableFieldSettings settings;
        settings.commandId = QStringLiteral("set_recorded");
        settings.roundingBehavior = RoundingBehavior::integer();
        DraggableFieldLook look;
        look.prefixSymbol = QStringLiteral("W");
        look.menuValues = std::move(presets);
        field = new DraggableField(*store, registry, settings, look, QStringLiteral("10"), &window);
        field->setGeometry(0, 0, 200, 24);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return *field;
    }
    void mouse(QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, local, field->mapToGlobal(local), Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(field->input(), &event);
    }

    Annotation rectangle = makeRectangle(0, 0, 40, 20);
    QWidget window;
    DraggableField* field = nullptr;
};

TEST_F(DraggableFieldTest, APressMovedOnePointDragsTheNumberAndItsReleaseCommits)
{
    build();
    // The window's activation leaves the keys to the canvas.
    EXPECT_FALSE(field->input()->hasFocus());
    // Delivered through the window, as the pointer's events are.
    QLineEdit* input = field->input();
    QTest::mousePress(input, Qt::LeftButton, {}, QPoint(50, 12));
    EXPECT_FALSE(input->hasFocus());
    QTest::mouseMove(input, QPoint(50, 12));
    EXPECT_FALSE(field->controller().isDragging());
    QTest::mouseMove(input, QPoint(55, 12));
    EXPECT_TRUE(field->controller().isDragging());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    EXPECT_EQ(input->text(), "15");
    QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(55, 12));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(recording->commits().size(), 1u);
    EXPECT_DOUBLE_EQ(recording->commits()[0].value, 5);
    EXPECT_FALSE(input->hasFocus());
}

TEST_F(DraggableFieldTest, APressThatDoesNotMoveFocusesTheTextAndEscapeTakesTheEditBack)
{
    build();
    QTest::mouseClick(field->input(), Qt::LeftButton, {}, QPoint(50, 12));
    EXPECT_TRUE(field->input()->hasFocus());
    EXPECT_TRUE(field->controller().isEditSession());
    field->input()->selectAll();
    QTest::keyClicks(field->input(), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 12);
    QTest::keyClick(field->input(), Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 10);
    EXPECT_FALSE(field->input()->hasFocus());
    EXPECT_EQ(field->input()->text(), "10");
    EXPECT_TRUE(recording->commits().empty());
}

// While the text has the focus a press still places the caret, but one that moves drags the
// number as anywhere else on the field.
TEST_F(DraggableFieldTest, APressThatMovesOverTheFocusedTextStillDrags)
{
    build();
    QLineEdit* input = field->input();
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 12));
    ASSERT_TRUE(input->hasFocus());
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(1, 12));
    EXPECT_EQ(input->cursorPosition(), 0);
    EXPECT_FALSE(field->controller().isDragging());

    QTest::mousePress(input, Qt::LeftButton, {}, QPoint(50, 12));
    QTest::mouseMove(input, QPoint(57, 12));
    EXPECT_TRUE(field->controller().isDragging());
    EXPECT_EQ(input->text(), "17");
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 17);
    QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(57, 12));
    ASSERT_EQ(recording->commits().size(), 1u);
    EXPECT_DOUBLE_EQ(recording->commits()[0].value, 7);
    EXPECT_FALSE(input->hasFocus());
}

// Qt hands a widget the second press of a quick second click as the double-click event alone:
// after the first click has given the text the focus, that press still drags the number, and its
// release commits once.
TEST_F(DraggableFieldTest, AQuickSecondPressThatMovesDragsTheNumber)
{
    build();
    for (const QString& platform : RecordedInput::platforms()) {
        SCOPED_TRACE(platform.toStdString());
        recording->calls.clear();
        const QPointF from = field->input()->mapTo(&window, QPointF(50, 12));
        RecordedInput::load(platform, QStringLiteral("click-then-drag"))
            .replayThroughWindow(*window.windowHandle(), from, from + QPointF(30, 0));
        EXPECT_FALSE(field->controller().isDragging());
        ASSERT_EQ(recording->commits().size(), 1u);
        EXPECT_DOUBLE_EQ(recording->commits()[0].value, 30);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        field->input()->clearFocus();
    }
}

// Up and Down step the typed number within the edit, keeping its decimals; the edit stays open
// with the keys until Return ends it as one commit.
TEST_F(DraggableFieldTest, StepKeysStayInTheEditWhichReturnEndsAsOneCommit)
{
    build();
    QLineEdit* input = field->input();
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 12));
    ASSERT_TRUE(input->hasFocus());
    input->selectAll();
    QTest::keyClicks(input, QStringLiteral("2.5"));
    // As X delivers Up: with its key code (evdev 103, plus 8).
    const auto up = [input](Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, modifiers, 103 + 8, 0, 0);
        QCoreApplication::sendEvent(input, &press);
    };
    up(Qt::NoModifier);
    EXPECT_EQ(input->text(), "3.5");
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 3.5);
    up(Qt::AltModifier);
    EXPECT_EQ(input->text(), "3.6");
    EXPECT_TRUE(input->hasFocus());
    EXPECT_TRUE(recording->commits().empty());
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(recording->commits().size(), 1u);
    EXPECT_DOUBLE_EQ(recording->commits()[0].value, 3.6);
    EXPECT_FALSE(input->hasFocus());
}

// A press anywhere else in the program ends the typed edit before that press is handled, on the
// items the edit was started for; a press on the field itself leaves it open.
TEST_F(DraggableFieldTest, APressElsewhereEndsTheTypedEditFirst)
{
    build();
    auto* elsewhere = new QWidget(&window);
    elsewhere->setGeometry(0, 30, 200, 10);
    elsewhere->show();
    size_t commitsWhenPressed = 0;
    struct PressWatch : QObject {
        std::function<void()> pressed;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                pressed();
            return false;
        }
    } watch;
    watch.pressed = [&] { commitsWhenPressed = recording->commits().size(); };
    elsewhere->installEventFilter(&watch);
    QLineEdit* input = field->input();
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 12));
    input->selectAll();
    QTest::keyClicks(input, QStringLiteral("12"));
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, 12));
    EXPECT_TRUE(input->hasFocus()) << "a press on the field's own padding keeps the edit";
    QTest::mouseClick(elsewhere, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(commitsWhenPressed, 1u) << "committed before the press reached its widget";
    ASSERT_EQ(recording->commits().size(), 1u);
    EXPECT_DOUBLE_EQ(recording->commits()[0].value, 12);
    EXPECT_FALSE(input->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// A commit that takes the activation from the field's window (as a window hidden for a picture
// of the screen below loses it) ends the edit once, and the window activated again leaves the
// keys to the canvas, whose shortcuts see them: the field opens no edit of its own.
TEST_F(DraggableFieldTest, AWindowThatLosesTheActivationDuringTheCommitKeepsTheKeysOffTheField)
{
    build();
    QWidget other;
    other.resize(50, 50);
    other.show();
    recording->onCommit = [&other] {
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    };
    QLineEdit* input = field->input();
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 12));
    ASSERT_TRUE(input->hasFocus());
    input->selectAll();
    QTest::keyClicks(input, QStringLiteral("12"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(recording->commits().size(), 1u);
    ASSERT_FALSE(recording->commits().empty());
    EXPECT_DOUBLE_EQ(recording->commits()[0].value, 12);

    recording->onCommit = nullptr;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(input->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(field->controller().isEditSession());
    EXPECT_FALSE(field->controller().isFocused());
    EXPECT_EQ(recording->commits().size(), 1u);
}

TEST_F(DraggableFieldTest, PresetsPreviewOnHoverAndCommitWhenPicked)
{
    build({ 2, 4 });
    ASSERT_NE(field->menu(), nullptr);
    const QList<QAction*> actions = field->menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[1]->text(), "4");
    emit field->menu()->hovered(actions[0]);
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 2);
    emit field->menu()->hovered(actions[1]);
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 4);
    actions[1]->trigger();
    EXPECT_EQ(recording->commits().size(), 1u);
    EXPECT_EQ(field->input()->text(), "4");
    EXPECT_FALSE(field->controller().isEditSession());
}

TEST_F(DraggableFieldTest, ADisabledFieldRunsItsClickAndIgnoresDrags)
{
    int clicks = 0;
    DraggableFieldLook look;
    look.isEnabled = false;
    look.placeholder = QStringLiteral("0");
    look.onClick = [&] { ++clicks; };
    look.menuValues = { 1 };
    DraggableFieldSettings settings;
    settings.commandId = QStringLiteral("set_recorded");
    field = new DraggableField(*store, registry, settings, look, QString(), &window);
    window.show();
    mouse(QEvent::MouseButtonPress, { 5, 5 }, Qt::LeftButton);
    mouse(QEvent::MouseMove, { 30, 5 }, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, { 30, 5 }, Qt::NoButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(field->menuButton(), nullptr);
    EXPECT_TRUE(recording->calls.empty());
}

// Disabled, the whole field is drawn at 0.8: its plate darkens a white ground 0.8 times as
// much as at 0.05 opacity; entering it takes away a tooltip another control left.
TEST_F(DraggableFieldTest, ADisabledFieldIsFadedAndClearsAnEarlierTooltip)
{
    const auto plateDarkening = [&](bool enabled) {
        DraggableFieldLook look;
        look.isEnabled = enabled;
        DraggableField made(*store, registry, {}, look, QString());
        made.resize(100, 24);
        QImage image(made.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        made.render(&image, {}, {}, QWidget::DrawChildren);
        return 255 - qRed(image.pixel(50, 12));
    };
    const int enabled = plateDarkening(true);
    const int disabled = plateDarkening(false);
    ASSERT_GT(enabled, 10);
    EXPECT_NEAR(disabled, enabled * 0.5 * 0.8, 1.5);

    DraggableFieldLook look;
    look.isEnabled = false;
    field = new DraggableField(*store, registry, {}, look, QString(), &window);
    TooltipState::shared().setActiveTooltip(
        CommandTooltip::make(QStringLiteral("Earlier"), std::nullopt, QPointF()));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), field->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(field, &enter);
    EXPECT_FALSE(TooltipState::shared().activeTooltip().has_value());
}

// The shape section's stroke width field in the real section list.
TEST_F(DraggableFieldTest, TheStrokeWidthFieldLivesThroughTheRebuildsItsDragCauses)
{
    registry.registerCommand(std::make_shared<SetStrokeWidthCommand>(*store));
    ManualClock clock;
    UIManager ui { clock };
    ui.toggleSectionExpansion(QStringLiteral("shape"));
    InspectorSectionPeers peers { .annotationManager = *store,
        .board = *store,
        .valueSetters = store->selectionValueSetters(),
        .interaction = store->interaction(),
        .commandRegistry = registry };
    peers.uiManager = &ui;
    RightToolbarSections sections(peers, inspectorSectionBuilders(), &window);
    window.show();
    auto* shape = qobject_cast<UnifiedShapeSection*>(sections.sectionView("shape")->content());
    ASSERT_NE(shape, nullptr);
    field = shape->strokeWidthField();
    EXPECT_EQ(field->input()->text(), "10");
    const int rebuilds = sections.rebuilds();
    mouse(QEvent::MouseButtonPress, { 50, 12 }, Qt::LeftButton);
    mouse(QEvent::MouseMove, { 70, 12 }, Qt::LeftButton);
    EXPECT_GT(sections.rebuilds(), rebuilds);
    EXPECT_EQ(shape->strokeWidthField(), field);
    EXPECT_EQ(sections.sectionView("shape")->content(), shape);
    EXPECT_EQ(field->input()->text(), "11");
    mouse(QEvent::MouseButtonRelease, { 70, 12 }, Qt::NoButton);
    endEvent();
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 11);
    store->undo();
    EXPECT_DOUBLE_EQ(thicknessOf(rectangle), 10);
    EXPECT_EQ(field->input()->text(), "10");
}

} // namespace

// A value too wide for its field at 12 points is drawn smaller: it shows whole, from its first
// character, never cut at its left ("ixed", ".00") or right; one that fits keeps 12 points.
TEST_F(DraggableFieldTest, AValueShowsWholeInItsField)
{
    struct Case {
        QString text;
        QString placeholder;
        int width;
    };
    const std::vector<Case> cases {
        { QStringLiteral("1.00"), QString(), 80 },
        { QStringLiteral("Mixed"), QString(), 85 },
        { QStringLiteral("267.64"), QString(), 86 },
        { QString(), QStringLiteral("Auto"), 85 },
        { QStringLiteral("10"), QString(), 200 },
    };
    for (const Case& c : cases) {
        DraggableFieldLook look;
        look.prefixSymbol = QStringLiteral("W");
        look.placeholder = c.placeholder;
        look.menuValues = { 1, 2 };
        DraggableFieldSettings settings;
        settings.commandId = QStringLiteral("set_recorded");
        DraggableField made(*store, registry, settings, look, c.text);
        made.setFixedWidth(c.width);
        made.show();
        made.layout()->activate();
        const QLineEdit& input = *made.input();
        const QString shown = c.text.isEmpty() ? c.placeholder : c.text;
        const double needed
            = QFontMetricsF(input.font()).horizontalAdvance(shown) + input.textMargins().left() + 4;
        EXPECT_LE(needed, input.contentsRect().width() - 1)
            << shown.toStdString() << " at " << input.font().pointSizeF();
        EXPECT_EQ(input.cursorPosition(), 0) << shown.toStdString();
        if (c.width == 200) {
            EXPECT_DOUBLE_EQ(input.font().pointSizeF(), 12);
        }
    }
}
