#include "ui/inspector/ToolbarTextField.h"

#include "support/RecordedInput.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A field holding "40" in an active window with a second field to take the focus.
class ToolbarTextFieldTest : public ::testing::Test {
protected:
    ToolbarTextFieldTest()
    {
        auto* column = new QVBoxLayout(&window);
        ToolbarTextField::Options options;
        options.placeholder = QStringLiteral("Padding");
        options.onSubmit = [this](const QString& text) { submitted << text; };
        field = new ToolbarTextField(QStringLiteral("40"), options, &window);
        other = new QLineEdit(&window);
        column->addWidget(field);
        column->addWidget(other);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void typeOver(const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    void pressRecordedReturn()
    {
        RecordedInput::load(
            RecordedInput::platforms().value(0), QStringLiteral("return-closes-field"))
            .keysFrom(Qt::Key_Return)
            .replayThroughWindow(*window.windowHandle(), {}, {});
    }

    QWidget window;
    ToolbarTextField* field = nullptr;
    QLineEdit* other = nullptr;
    QStringList submitted;
};

TEST_F(ToolbarTextFieldTest, ReturnEscapeAndFocusLossSubmitTheTypedText)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Escape }) {
        submitted.clear();
        typeOver(QStringLiteral("abc"));
        // Through the window, as Qt delivers a key that takes the keyboard away: its release
        // goes to the widget that has the keyboard then (Return as recorded).
        if (key == Qt::Key_Return)
            pressRecordedReturn();
        else
            QTest::keyClick(window.windowHandle(), key);
        // The submit of the key and the one of the focus loss it causes; the text is kept.
        EXPECT_EQ(submitted, QStringList({ "abc", "abc" })) << key;
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(field->text(), "abc");
        field->setValue(QStringLiteral("40"));
    }
    submitted.clear();
    typeOver(QStringLiteral("12"));
    other->setFocus();
    EXPECT_EQ(submitted, QStringList({ "12" }));
}

TEST_F(ToolbarTextFieldTest, EmptyOrUnchangedTextSubmitsNothing)
{
    typeOver(QStringLiteral("40"));
    pressRecordedReturn();
    field->setFocus();
    field->clear();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(submitted.isEmpty());
    EXPECT_EQ(field->text(), QString()); // the placeholder shows until the value changes
}

TEST_F(ToolbarTextFieldTest, TypingOutlivesAValueChangeUntilTheFocusGoes)
{
    typeOver(QStringLiteral("7"));
    field->setValue(QStringLiteral("55"));
    EXPECT_EQ(field->text(), "7");
    other->setFocus();
    field->setValue(QStringLiteral("56"));
    EXPECT_EQ(field->text(), "56");
}

TEST_F(ToolbarTextFieldTest, AReadOnlyFieldRunsItsClickAndNeverSubmits)
{
    int clicks = 0;
    ToolbarTextField::Options options;
    options.isReadOnly = true;
    options.onSubmit = [this](const QString& text) { submitted << text; };
    options.onClick = [&] { ++clicks; };
    ToolbarTextField readOnly(QStringLiteral("1x"), options, &window);
    readOnly.show();
    QTest::mouseClick(&readOnly, Qt::LeftButton);
    QTest::keyClicks(&readOnly, QStringLiteral("9"));
    QTest::keyClick(&readOnly, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(submitted.isEmpty());
    EXPECT_EQ(readOnly.text(), "1x");
}

} // namespace
