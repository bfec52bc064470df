/*
 * Tests how boards get their names when copied and what a copy takes along. The search for a free
 * name builds on the two name helpers: it sets the colour word aside, raises or adds a number
 * prefix on the rest, and puts the colour word back at the end. The copy tests run on a store in
 * memory with real picture folders under a temporary home, and compare the new board's state and
 * files with the source's.
 */
#include "store/ExplorerUtils.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "store/BoardManagerTestSupport.h"
#include "support/CategoryLog.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <set>

namespace {

// One name and the two parts expected from it; in each case the parts joined together give the
// name again.
struct SplitCase {
    const char16_t* name;
    const char16_t* baseName;
    const char16_t* colorSuffix;
};

// A suffix needs a dot followed by a whole colour word at the very end, in either case and with
// its spelling kept. So the bare word red is a base name, .red has an empty base, and only the
// last part of a.b.blue is cut off.
TEST(ExplorerUtilsTest, SplitsOnlyALastColourWord)
{
    const SplitCase cases[] = {
        { u"Board.red", u"Board", u".red" },
        { u"Board.Red", u"Board", u".Red" },
        { u"x.GREY", u"x", u".GREY" },
        { u"x.gray", u"x", u".gray" },
        { u"a.b.blue", u"a.b", u".blue" },
        { u".red", u"", u".red" },
        { u"red", u"red", u"" },
        { u"Board.", u"Board.", u"" },
        { u"Board.reddish", u"Board.reddish", u"" },
        { u"Notes.old", u"Notes.old", u"" },
        { u"blue.Notes", u"blue.Notes", u"" },
        { u"", u"", u"" },
    };
    for (const SplitCase& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const NameAndColorSuffix split = ExplorerUtils::splitNameAndColorSuffix(name);
        EXPECT_EQ(split.baseName, QString::fromUtf16(c.baseName)) << name.toStdString();
        EXPECT_EQ(split.colorSuffix, QString::fromUtf16(c.colorSuffix)) << name.toStdString();
    }
}

// A name and the name expected after one step of numbering.
struct PrefixCase {
    const char16_t* name;
    const char16_t* next;
};

TEST(ExplorerUtilsTest, RaisesTheLastNumberOfAPrefixOrPutsOneInFront)
{
    // A prefix is digits in dotted groups, followed by white space or the end of the name. The
    // last group is raised: 1.2. Foo becomes 1.3. Foo. In 3.Foo nothing separates the number from
    // the text, so the whole name is kept behind a new 1. prefix. Earlier groups keep their text,
    // but the raised one loses its leading zeros: 2024.01.05 becomes 2024.01.6. One separator is
    // replaced by a single space and further ones stay. If nothing follows the raised number, no
    // space is added, so 3 with a dot and a space becomes just 4 with a dot.
    const PrefixCase cases[] = {
        { u"Foo", u"1. Foo" },
        { u"My Board", u"1. My Board" },
        { u"3. Foo", u"4. Foo" },
        { u"9. Ten", u"10. Ten" },
        { u"1.2. Foo", u"1.3. Foo" },
        { u"3 Foo", u"4. Foo" },
        { u"3.Foo", u"1. 3.Foo" },
        { u"5.txt", u"1. 5.txt" },
        { u"12", u"13." },
        { u"12.", u"13." },
        { u"3. ", u"4." },
        { u"3.  Foo", u"4.  Foo" },
        { u"1.\tFoo", u"2. Foo" },
        { u" 3. Foo", u"4. Foo" },
        { u"1.\u00A0Foo", u"2. Foo" }, // a no-break space separates too
        { u"007. x", u"8. x" },
        { u"1.09 x", u"1.10. x" },
        { u"2024.01.05 Meeting", u"2024.01.6. Meeting" },
        { u"1.. Foo", u"2. Foo" },
        { u". Foo", u"1. . Foo" },
        { u"-3. Foo", u"1. -3. Foo" },
        { u"+3. Foo", u"1. +3. Foo" },
        { u"\u0663. Foo", u"1. \u0663. Foo" }, // only the digits 0 to 9 count
        { u"99999999999999999999. Foo", u"1. 99999999999999999999. Foo" },
        { u"9223372036854775806. x", u"9223372036854775807. x" },
        { u"9223372036854775807. x", u"1. 9223372036854775807. x" }, // raising it would overflow
        { u"", u"1. " },
        { u"1. ", u"2." },
        { u"  Foo", u"1.   Foo" },
        { u"   ", u"1.    " },
    };
    for (const PrefixCase& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(ExplorerUtils::parseAndIncrementNumberPrefix(name), QString::fromUtf16(c.next))
            << name.toStdString();
    }
}

TEST(ExplorerUtilsTest, ParsingANameLogsNothingOfIt)
{
    // The log must be captured before the call, or lines written during it would be missed.
    const CategoryLog log("app.lumivo.ExplorerUtils");
    ExplorerUtils::parseAndIncrementNumberPrefix(QStringLiteral("3. Foo"));
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Foo")).isEmpty())
        << log.lines().join('\n').toStdString();
}

// A wanted name, the names already in use, and the first one that must come out free.
struct FreeNameCase {
    const char16_t* wanted;
    std::vector<const char16_t*> taken;
    const char16_t* expected;
};

TEST(ExplorerUtilsTest, FirstFreeNameKeepsTheColourWordLast)
{
    // Numbering works on the part before the colour word. With Plan.blue and 1. Plan.blue taken,
    // Plan turns into 1. Plan and then 2. Plan, and .blue is added back. An empty base follows the
    // rules for empty names: first 1. with a space, then 2. without one, which gives 2..red. The
    // largest 64-bit number cannot be raised, so it gets a prefix in front and the search still
    // moves on.
    const FreeNameCase cases[] = {
        { u"Plan.blue", {}, u"Plan.blue" },
        { u"Plan.blue", { u"Plan.blue" }, u"1. Plan.blue" },
        { u"Plan.blue", { u"Plan.blue", u"1. Plan.blue" }, u"2. Plan.blue" },
        { u"3. Notes", { u"3. Notes" }, u"4. Notes" },
        { u".red", { u".red" }, u"1. .red" },
        { u".red", { u".red", u"1. .red", u"2..red" }, u"3..red" },
        { u"", { u"", u"1. ", u"2." }, u"3." },
        { u"9223372036854775807", { u"9223372036854775807" }, u"1. 9223372036854775807" },
    };
    for (const FreeNameCase& c : cases) {
        std::set<QString> taken;
        for (const char16_t* name : c.taken)
            taken.insert(QString::fromUtf16(name));
        const QString wanted = QString::fromUtf16(c.wanted);
        // The predicate is asked about complete names, colour word included, and compares them
        // exactly.
        EXPECT_EQ(ExplorerUtils::firstFreeName(
                      wanted, [&](const QString& name) { return taken.count(name) > 0; }),
            QString::fromUtf16(c.expected))
            << wanted.toStdString();
    }
}

// A board store over memory for the lists and states, in a private home for the pictures.
class ExplorerUtilsCopyTest : public BoardManagerTest {
protected:
    // The image cache is shared by the whole process, so it is reset before and after each test;
    // otherwise pictures from one test could reach the next. The manager has to be made before the
    // source board is created.
    ExplorerUtilsCopyTest()
    {
        ImageCache::shared().resetForTesting();
        make();
        source = manager->createBoard(QStringLiteral("Plans/Sketch.blue"));
    }
    ~ExplorerUtilsCopyTest() override { ImageCache::shared().resetForTesting(); }

    static QImage picture(QRgb colour)
    {
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }
    // The picture as another encoder writes it, not in the program's own PNG form.
    static QByteArray encoded(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setCompression(1);
        // EXPECT is used because a fatal assertion needs a function without a return value.
        EXPECT_TRUE(writer.write(image)) << format;
        return bytes;
    }

    // As a member it is built after the base class but before the constructor body, so the
    // temporary home is in place when the source board is created.
    TempHome home;
    // Kept as an optional because creation can be refused; tests that use it assert it first.
    std::optional<Board> source;
};

// The copied state names each picture by the source's file name, which need not be the hash of the
// program's own PNG form of it: the files are copied as they are, under the same names. Only files
// an item can name are pictures of the board.
TEST_F(ExplorerUtilsCopyTest, CopiesTheStoredStateAndThePicturesAsTheyAre)
{
    ASSERT_TRUE(source);
    BoardState state;
    state.zoomScale = 2.5;
    state.blackboardColor = QStringLiteral("#102030");
    // The state is put straight into the store, so the copy has to read it from there.
    storage->states[source->id] = state;
    const QDir images(boardImagesFolderPath(source->id));
    ASSERT_TRUE(QDir().mkpath(images.path()));

    struct File {
        QString name;
        QByteArray bytes;
        // Whether the copy must hold this file.
        bool copied;
    };
    const QString hexId(64, QLatin1Char('a'));
    const QString uuidId = QStringLiteral("0F0E0D0C-0B0A-4908-8706-050403020100");
    // The base name has to be 64 lower-case hex digits or a UUID, so 64 capital A's and the short
    // name a are left out. The extension may be in capitals, as .PNG shows. A fitting name is not
    // enough: the d file holds no picture and must be skipped, and so must the .jpg file with BMP
    // content.
    const std::vector<File> files {
        { hexId + ".png", encoded(picture(qRgb(255, 0, 0)), "png"), true },
        { uuidId + ".tiff", encoded(picture(qRgb(0, 0, 255)), "tiff"), true },
        { QString(64, QLatin1Char('c')) + ".PNG", encoded(picture(qRgb(0, 255, 0)), "png"), true },
        { "a.PNG", encoded(picture(qRgb(9, 9, 9)), "png"), false },
        { QString(64, QLatin1Char('A')) + ".png", encoded(picture(qRgb(9, 9, 9)), "png"), false },
        { QString(64, QLatin1Char('d')) + ".png", "not a picture", false },
        { QString(64, QLatin1Char('e')) + ".jpg", encoded(picture(qRgb(9, 9, 9)), "bmp"), false },
        { "notes.txt", "not a picture", false },
    };
    QStringList expected;
    for (const File& file : files) {
        QFile out(images.filePath(file.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.bytes);
        if (file.copied)
            expected.append(file.name);
    }
    // A link is not followed, even to a picture.
    const QString linked = QString(64, QLatin1Char('f')) + ".png";
    // The link has a fitting name and leads to a good picture, so only its being a link can keep
    // it out of the copy.
    ASSERT_TRUE(QFile::link(images.filePath(hexId + ".png"), images.filePath(linked)));
    // The folder listing below comes sorted by name, so the expected names must be sorted too.
    expected.sort();

    const std::optional<QUuid> copy
        = ExplorerUtils::copyBoard(source->id, QStringLiteral("Plans/1. Sketch.blue"), *manager);

    ASSERT_TRUE(copy);
    EXPECT_NE(*copy, source->id);
    const std::optional<Board> board = manager->getBoard(*copy);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->fullPath(), QStringLiteral("Plans/1. Sketch.blue"));
    // If no state had been stored for the copy, this lookup would insert a default one, and the
    // comparison would fail on the zoom of 2.5.
    EXPECT_EQ(storage->states[*copy], state);
    const QDir copied(boardImagesFolderPath(*copy));
    // QDir::System also lists links whose target is missing, so a link copied by mistake would
    // show up even if broken.
    EXPECT_EQ(copied.entryList(QDir::Files | QDir::System, QDir::Name), expected);
    for (const File& file : files) {
        if (!file.copied)
            continue;
        QFile in(copied.filePath(file.name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.name.toStdString();
        // Equal bytes show that the picture was not encoded again on the way.
        EXPECT_EQ(in.readAll(), file.bytes) << file.name.toStdString();
    }
}

TEST_F(ExplorerUtilsCopyTest, TiffPicturesCanBeRead)
{
    // Without the image formats plugin every TIFF picture would be skipped without a word.
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("tiff"));
}

TEST_F(ExplorerUtilsCopyTest, ARefusedNameCreatesNothing)
{
    ASSERT_TRUE(source);
    const std::size_t boardsBefore = manager->boards().size();
    const std::size_t statesBefore = storage->createdStates.size();
    // The name differs from the source's only in upper and lower case, which already counts as
    // taken. Neither a board nor a stored state may be left behind by the refused copy.
    EXPECT_FALSE(
        ExplorerUtils::copyBoard(source->id, QStringLiteral("plans/SKETCH.blue"), *manager));
    EXPECT_EQ(manager->boards().size(), boardsBefore);
    EXPECT_EQ(storage->createdStates.size(), statesBefore);
}

// The source here has neither a stored state nor a picture folder. Neither lack may stop the new
// board from being created, and the failed picture copy must be logged exactly once.
TEST_F(ExplorerUtilsCopyTest, ASourceWithoutStateOrPicturesStillGivesTheBoardAndLogsOnce)
{
    ASSERT_TRUE(source);
    const CategoryLog log("app.lumivo.ExplorerUtils");
    const std::optional<QUuid> copy
        = ExplorerUtils::copyBoard(source->id, QStringLiteral("Copy"), *manager);
    ASSERT_TRUE(copy);
    // count is used because indexing the map would insert the very entry whose absence is checked.
    EXPECT_EQ(storage->states.count(*copy), 0u);
    int failures = 0;
    for (const QString& line : log.lines())
        failures += line.startsWith(QStringLiteral("Failed to copy board images: ")) ? 1 : 0;
    EXPECT_EQ(failures, 1) << log.lines().join('\n').toStdString();
}

TEST_F(ExplorerUtilsCopyTest, AnUntitledTargetTakesTheStoresFreshName)
{
    ASSERT_TRUE(source);
    // The fresh name is built from the clock's month, day, hour and minute, so the clock is set
    // before copying. The requested words after Untitled are not kept.
    clock.setNow(QDateTime(QDate(2026, 12, 2), QTime(17, 40)));
    const std::optional<QUuid> copy
        = ExplorerUtils::copyBoard(source->id, QStringLiteral("Untitled copy"), *manager);
    ASSERT_TRUE(copy);
    EXPECT_EQ(manager->getBoard(*copy)->name, QStringLiteral("Untitled 12-02 17:40"));
}

} // namespace
