/*
 * Drives a text view that pulls its content from a callback, and counts the pulls to check that
 * work is put off while hidden, merged within a frame and spread out for long texts. A test
 * changes the text and notifies the view, then either lets frames run by polling or forces the
 * rest with flush.
 */
#include "ui/widgets/StreamingTextView.h"

#include "support/PollUntil.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A view over a text the test changes, counting how often the view reads it.
class StreamingTextViewTest : public ::testing::Test {
protected:
    StreamingTextViewTest()
    {
        window.resize(400, 300);
        view.resize(400, 100);
    }

    void change(const QString& next)
    {
        // The text is stored before the notice, so a read made during the notice would already see
        // it.
        text = next;
        view.sourceChanged();
    }

    QString text;
    int reads = 0;
    QWidget window;
    // Declared last: its callback uses the text and the counter, and as a child of the stack
    // window it must be destroyed first.
    StreamingTextView view { [this] {
                                ++reads;
                                return text;
                            },
        &window };
};

TEST_F(StreamingTextViewTest, AHiddenViewReadsItsSourceOnlyWhenShown)
{
    change(QStringLiteral("hello"));
    change(QStringLiteral("hello world"));
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 0);
    window.show();
    // No events run between showing and this check, so showing has to read the source itself.
    EXPECT_EQ(view.toPlainText(), QStringLiteral("hello world"));
    EXPECT_EQ(reads, 1);
}

TEST_F(StreamingTextViewTest, ManyChangesInOneFrameAreReadOnce)
{
    window.show();
    for (int i = 0; i < 50; ++i)
        change(text + QStringLiteral("piece "));
    // The poll compares with the fixture's own text, so waiting adds nothing to the read count.
    ASSERT_TRUE(pollUntil([this] { return view.shownText() == text; }));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(view.toPlainText(), text);
}

TEST_F(StreamingTextViewTest, ALongTextArrivesOverSeveralFramesWithoutSplittingACharacter)
{
    window.show();
    // A character outside the basic plane straddles the first frame's limit.
    const qsizetype limit = StreamingTextView::charactersPerFrame;
    // The emoji takes two UTF-16 units, so this string is limit + 1 units long and the first frame
    // runs one over.
    const QString straddling = QString(limit - 1, u'a') + QString::fromUtf8("😀");
    change(straddling + QString(2 * limit, u'b'));
    ASSERT_TRUE(pollUntil([this] { return !view.shownText().isEmpty(); }));
    EXPECT_EQ(view.shownText(), straddling);
    ASSERT_TRUE(pollUntil([this] { return view.shownText() == text; }));
    EXPECT_EQ(view.toPlainText(), text);
    EXPECT_EQ(view.replacementCount(), 1);
}

TEST_F(StreamingTextViewTest, FlushShowsEverythingAtOnceAndAnotherTextReplacesTheShownOne)
{
    window.show();
    change(QString(3 * StreamingTextView::charactersPerFrame, u'x'));
    view.flush();
    EXPECT_EQ(view.toPlainText(), text);
    change(QStringLiteral("short"));
    view.flush();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("short"));
    EXPECT_EQ(view.replacementCount(), 2);
    const int heightOfOneLine = view.height();
    change(QStringLiteral("short\nsecond line"));
    view.flush();
    EXPECT_GT(view.height(), heightOfOneLine);
    // The first text and "short" each counted as a replacement. This one begins with "short", so
    // it is appended and the count stays at 2.
    EXPECT_EQ(view.replacementCount(), 2);
}

} // namespace
