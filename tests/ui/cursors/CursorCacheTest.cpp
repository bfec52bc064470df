/*
 * Checks the cache's two limits, one on the number of entries and one on the bytes of their
 * pictures, and what an insert under a used key does. Inserting past a limit drops older entries,
 * and find() renews the entry it returns.
 */
#include "ui/cursors/CursorCache.h"

#include <gtest/gtest.h>

namespace {

// Only the side matters: at four bytes a pixel, side 10 takes 400 bytes.
CanvasCursor::Pointer pictureOf(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return CanvasCursor::picture(image, QSizeF(side, side), QPointF());
}

TEST(CursorCacheTest, TheLeastRecentlyUsedEntryLeavesFirst)
{
    // Room for two entries. The byte limit of 1 MiB is far out of reach of these 64-byte pictures.
    CursorCache cache(2, 1 << 20);
    const CanvasCursor::Pointer a = pictureOf(4);
    cache.insert(QStringLiteral("a"), a);
    cache.insert(QStringLiteral("b"), pictureOf(4));
    EXPECT_EQ(cache.find(QStringLiteral("a")), a); // a is now the most recent
    cache.insert(QStringLiteral("c"), pictureOf(4));
    EXPECT_TRUE(cache.contains(QStringLiteral("a")));
    EXPECT_FALSE(cache.contains(QStringLiteral("b")));
    EXPECT_TRUE(cache.contains(QStringLiteral("c")));
    EXPECT_EQ(cache.size(), 2);
    // A cursor handed out outlives its entry.
    cache.clear();
    EXPECT_EQ(a->size(), QSizeF(4, 4));
}

TEST(CursorCacheTest, PictureBytesAreBoundedToo)
{
    const qint64 oneCursor = QImage(10, 10, QImage::Format_ARGB32_Premultiplied).sizeInBytes();
    // Three pictures make 1200 bytes, so the byte limit acts long before the 100 entries.
    CursorCache cache(100, 3 * oneCursor);
    for (int i = 0; i < 10; ++i)
        cache.insert(QString::number(i), pictureOf(10));
    EXPECT_EQ(cache.size(), 3);
    EXPECT_EQ(cache.bytes(), 3 * oneCursor);
    // One cursor larger than the limit still stays while it is the newest.
    cache.insert(QStringLiteral("large"), pictureOf(40));
    EXPECT_EQ(cache.size(), 1);
    EXPECT_TRUE(cache.contains(QStringLiteral("large")));
}

TEST(CursorCacheTest, InsertingUnderAKeyReplacesItsCursor)
{
    CursorCache cache(4, 1 << 20);
    cache.insert(QStringLiteral("k"), pictureOf(4));
    const CanvasCursor::Pointer replacement = pictureOf(6);
    cache.insert(QStringLiteral("k"), replacement);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(cache.find(QStringLiteral("k")), replacement);
    // 144 bytes for the new picture; the 64 of the old one are no longer counted.
    EXPECT_EQ(cache.bytes(), replacement->image().sizeInBytes());
}

} // namespace
