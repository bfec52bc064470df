/*
 * Checks how Clipboard counts changes of the application's clipboard and tells its own writes from
 * those of others. write() returns the count that its content gets, and holdsOwnWrite() takes that
 * number later to ask whether this content is still there. The clipboard is shared by the whole
 * process, so counts are compared with earlier ones, not with fixed numbers.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalBlocker>

#include <gtest/gtest.h>

namespace {

QMimeData* textData(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

QClipboard& systemClipboard()
{
    return *QGuiApplication::clipboard();
}

TEST(ClipboardTest, OwnWritesCountOnceAndAreKnownUntilAnotherWrite)
{
    Clipboard clipboard;
    const int start = clipboard.changeCount();
    const int written = clipboard.write(textData(QStringLiteral("ours")));
    EXPECT_EQ(written, start + 1);
    EXPECT_EQ(clipboard.changeCount(), written);
    EXPECT_TRUE(clipboard.holdsOwnWrite(written));
    EXPECT_EQ(clipboard.contents()->text(), QStringLiteral("ours"));

    systemClipboard().setText(QStringLiteral("theirs"));
    EXPECT_EQ(clipboard.changeCount(), written + 1);
    EXPECT_FALSE(clipboard.holdsOwnWrite(written));
    EXPECT_FALSE(clipboard.holdsOwnWrite(clipboard.changeCount()));
}

TEST(ClipboardTest, AnOwnWriteAnnouncedLateIsNotCountedTwice)
{
    Clipboard clipboard;
    int written = 0;
    {
        // With the signals blocked, the write has to be counted without an announcement; the one
        // emitted below then arrives late and must not add a second count.
        const QSignalBlocker quiet(&systemClipboard());
        written = clipboard.write(textData(QStringLiteral("ours")));
    }
    emit systemClipboard().changed(QClipboard::Clipboard);
    EXPECT_EQ(clipboard.changeCount(), written);
    EXPECT_TRUE(clipboard.holdsOwnWrite(written));
}

TEST(ClipboardTest, AnotherWriteNotYetAnnouncedIsNotTakenForOurs)
{
    Clipboard clipboard;
    const int written = clipboard.write(textData(QStringLiteral("ours")));
    {
        const QSignalBlocker quiet(&systemClipboard());
        systemClipboard().setText(QStringLiteral("theirs"));
    }
    EXPECT_EQ(clipboard.changeCount(), written);
    // The count has not moved, so comparing numbers alone would wrongly answer true here.
    EXPECT_FALSE(clipboard.holdsOwnWrite(written));
    // Other modes of the clipboard change nothing.
    emit systemClipboard().changed(QClipboard::Selection);
    EXPECT_EQ(clipboard.changeCount(), written);
}

} // namespace
