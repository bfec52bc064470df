/*
 * Runs the image commands out of a filled registry, as the program would, and checks PNG export,
 * picture import, insertion and Escape. The fake dialogs keep the callback they are given; a test
 * plays the user by calling it with a path, then polls for the file, annotation or warning that
 * follows. Pictures and exports live in a temporary home folder, and an 800 × 600 overlay window
 * gives the import a centre to place them on.
 */
#include "commands/Commands_Images.h"

#include "appstate/ImageHandler.h"
#include "commands/CommandCalls.h"
#include "commands/CommandRunner.h"

#include "commands/CommandRegistration.h"
#include "commands/CommandRegistry.h"
#include "commands/FileDialogs.h"
#include "commands/WindowControl.h"
#include "platform/ManualClock.h"
#include "platform/SerialQueue.h"
#include "services/CommandPaletteManager.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/UIManager.h"
#include "store/ZoomManager.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/FakeZoomWindow.h"
#include "support/PollUntil.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimeZone>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Fills the window control's place in the registry: toggling does nothing, and passthrough mode
// stays off even after it is set.
class NoWindowControl final : public WindowControl {
public:
    void toggleWindow() override { }
    bool isPassthroughMode() const override { return false; }
    void setIsPassthroughMode(bool) override { }
};

// Records what was asked and answers when the test says.
class FakeFileDialogs final : public FileDialogs {
public:
    void chooseSaveFile(const QString&, const QString& proposedName, const QString&, const QString&,
        std::function<void(const QString&)> chosen) override
    {
        proposedNames.push_back(proposedName);
        // Kept and not called, so the command stays waiting until the test picks a path. A later
        // request replaces it.
        saveChosen = std::move(chosen);
    }
    void chooseSaveFileWithOverlayHidden(const QString& title, const QString& proposedName,
        const QString& nameFilter, const QString& defaultSuffix,
        std::function<void(const QString&)> chosen) override
    {
        // Recorded like any other save request; these tests do not tell the two apart.
        chooseSaveFile(title, proposedName, nameFilter, defaultSuffix, std::move(chosen));
    }
    void chooseOpenFiles(const QString&, const QString& nameFilter,
        std::function<void(const QStringList&)> chosen) override
    {
        ++openRequests;
        openFilter = nameFilter;
        openChosen = std::move(chosen);
    }
    void chooseOpenFile(
        const QString&, const QString&, std::function<void(const QString&)>) override
    {
        // Fails the running test if a command asks this way, as the callback is dropped and the
        // command would otherwise just never continue.
        ADD_FAILURE() << "no image command asks for a single file";
    }

    QStringList proposedNames;
    QString openFilter;
    // Empty until a save dialog is asked for, which is how the tests tell that one has opened.
    std::function<void(const QString&)> saveChosen;
    int openRequests = 0;
    std::function<void(const QStringList&)> openChosen;
};

// Registers the full command set against real managers with fakes at the edges: hot keys, zoom
// window, window control and file dialogs.
class ImageCommandsTest : public AnnotationManagerTest {
protected:
    ImageCommandsTest()
    {
        // Safe to take these addresses here because members are all built before the constructor's
        // body runs.
        CommandManagers managers { store.get(), &uiManager, &windowControl, &keybindings, &zoom,
            nullptr, &dialogs };
        managers.commandPalette = &palette;
        registerCommands(registry, managers);
        overlay.resize(800, 600);
        // Imported pictures are centred on this window, so its size decides the positions expected
        // in the import test.
        store->setScreenCapture(nullptr, &overlay);
    }

    // The result is dereferenced unchecked, so the id must be a registered one.
    BaseCommand& command(const QString& id) { return *registry.getCommand(id); }

    void selectRectangle()
    {
        const Annotation box = draw(makeRectangle(10, 20, 100, 50));
        store->setSelectedAnnotations({ box.id });
        endEvent();
    }

    QString writePicture(const QString& name, QSize size)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const QString path = home.path() + QLatin1Char('/') + name;
        // QImage picks the format from the file's extension, so the name has to end in one it can
        // write.
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // Members are built in this order and destroyed in reverse, and several take references to
    // earlier ones: keybindings needs hotKeys and queue, uiManager needs clock, palette needs
    // uiManager, and the registry needs keybindings. Moving one above what it uses would hand it
    // an object not yet built.
    TempHome home;
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("image command test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    ManualClock clock;
    UIManager uiManager { clock };
    CommandPaletteManager palette { uiManager };
    NoWindowControl windowControl;
    FakeZoomWindow zoomWindow;
    ZoomManager zoom { zoomWindow, clock };
    FakeFileDialogs dialogs;
    QWindow overlay;
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
};

} // namespace

TEST(ExportToPNGCommandTest, ProposedNameCarriesTheLocalTimeToTheSecond)
{
    // Single-digit parts are padded to two digits, and the time is written with dashes, so no
    // colon ends up in a file name.
    const QDateTime moment(QDate(2025, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(ExportToPNGCommand::generateTimestampFilename(
                  QStringLiteral("Lumivo"), QStringLiteral("png"), moment),
        QStringLiteral("Lumivo 2025-03-07_14-05-09.png"));
}

TEST_F(ImageCommandsTest, ExportWritesThePictureWhereTheUserChose)
{
    CommandRunner(store.get()).run(command(QStringLiteral("export_to_png")));
    EXPECT_TRUE(dialogs.proposedNames.isEmpty()) << "nothing selected: no dialog";

    selectRectangle();
    CommandRunner(store.get()).run(command(QStringLiteral("export_to_png")));
    // The dialog may open only after run() has returned, hence the wait before the callback is
    // used.
    ASSERT_TRUE(pollUntil([this] { return bool(dialogs.saveChosen); }));
    EXPECT_TRUE(dialogs.proposedNames.front().startsWith(QStringLiteral("Lumivo ")));
    EXPECT_TRUE(dialogs.proposedNames.front().endsWith(QStringLiteral(".png")));

    const QString path = home.path() + QStringLiteral("/picture.png");
    dialogs.saveChosen(path);
    ASSERT_TRUE(pollUntil([&path] { return QFile::exists(path); }));
    // The selection's 100 × 50 box with a margin of 40 on every side, at scale 1.
    EXPECT_EQ(QImageReader(path).size(), QSize(180, 130));
    // The size above can come from the header alone; loading the picture shows that its pixel data
    // can be decoded too.
    EXPECT_FALSE(QImage(path).isNull());
}

TEST_F(ImageCommandsTest, FailedWriteTellsTheUserAndKeepsTheEarlierFile)
{
    selectRectangle();
    // Attached before the command runs, since a spy records only what is emitted after it is made.
    QSignalSpy warnings(store.get(), &AnnotationManager::userWarning);
    CommandRunner(store.get()).run(command(QStringLiteral("export_to_png")));
    ASSERT_TRUE(pollUntil([this] { return bool(dialogs.saveChosen); }));

    // A folder cannot be written over by a file.
    const QString folder = home.path() + QStringLiteral("/taken.png");
    // The inner folder gives the target some content, so the last check can show that the failed
    // save removed nothing.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    dialogs.saveChosen(folder);
    ASSERT_TRUE(pollUntil([&warnings] { return warnings.count() == 1; }));
    EXPECT_TRUE(warnings.front().front().toString().contains(QStringLiteral("was not saved")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/inside")));
}

TEST_F(ImageCommandsTest, ImportPlacesEachReadablePictureCentredAndReportsTheRest)
{
    QSignalSpy warnings(store.get(), &AnnotationManager::userWarning);
    const QString good = writePicture(QStringLiteral("good.png"), { 60, 40 });
    const QString bad = home.path() + QStringLiteral("/bad.png");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    CommandRunner(store.get()).run(command(QStringLiteral("import_image")));
    ASSERT_EQ(dialogs.openRequests, 1);
    // The unreadable file comes first, so the good one is placed only if a failure does not end
    // the loop over the chosen files.
    dialogs.openChosen({ bad, good });
    ASSERT_TRUE(pollUntil([this] { return store->annotations().size() == 1; }));
    const Annotation& picture = store->annotations().front();
    EXPECT_EQ(picture.type, AnnotationType::snip);
    // At its size in points, centred on the 800 × 600 overlay.
    const QSizeF size = ImageHandler::loadImageFile(good)->deviceIndependentSize();
    // 400 and 300 are half the overlay's width and height. At a device pixel ratio of 1 the 60 ×
    // 40 picture has its top left corner at (370, 280).
    EXPECT_EQ(
        picture.bounds, QRectF(QPointF(400 - size.width() / 2, 300 - size.height() / 2), size));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { picture.id });
    EXPECT_EQ(store->currentTool(), AnnotationType::move);
    // Waited for separately, because the warning about the bad file may come after the good
    // picture has been placed.
    ASSERT_TRUE(pollUntil([&warnings] { return warnings.count() == 1; }));
    // "insert_image" is invisible: it joins no recent commands.
    EXPECT_FALSE(store->recentCommands().contains(QStringLiteral("insert_image")));
}

TEST_F(ImageCommandsTest, TheDialogOffersEveryFormatThePictureReaderTakesInAnyLetterCase)
{
    CommandRunner(store.get()).run(command(QStringLiteral("import_image")));
    ASSERT_EQ(dialogs.openRequests, 1);
    EXPECT_EQ(dialogs.openFilter, ImportImageCommand::imageNameFilter());
    const QString filter = dialogs.openFilter;
    ASSERT_TRUE(filter.startsWith(QStringLiteral("Images (")) && filter.endsWith(u')'));
    // Matched as a file dialog matches: each pattern a wildcard, letter case as written.
    const QStringList patterns = filter.mid(8, filter.size() - 9).split(u' ', Qt::SkipEmptyParts);
    const auto offered = [&](const QString& name) {
        return std::any_of(patterns.cbegin(), patterns.cend(), [&](const QString& pattern) {
            return QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive)
                .match(name)
                .hasMatch();
        });
    };
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    ASSERT_TRUE(formats.contains("png") && formats.contains("jpeg"));
    for (const QByteArray& format : formats) {
        const QString lower = QString::fromLatin1(format).toLower();
        QString mixed = lower;
        // Raises every second letter from the first on, so "png" becomes "PnG" and "jpeg" becomes
        // "JpEg". Patterns in plain lower and upper case alone would not match these.
        for (qsizetype i = 0; i < mixed.size(); i += 2)
            mixed[i] = mixed[i].toUpper();
        for (const QString& extension : { lower, lower.toUpper(), mixed })
            EXPECT_TRUE(offered(QStringLiteral("picture.") + extension)) << extension.toStdString();
    }
    // The second name fails only if a pattern must match up to the end, and the third only if it
    // demands the dot before the extension.
    for (const char* name : { "notes.txt", "picture.png.txt", "png" })
        EXPECT_FALSE(offered(QString::fromLatin1(name))) << name;
}

TEST_F(ImageCommandsTest, InsertionNeedsTheRegisteredCommand)
{
    // A registry in which nothing was registered, so the call finds no command to run, returns
    // false and leaves the store alone.
    CommandRegistry empty { CommandRegistryPeers { keybindings, store.get() } };
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    EXPECT_FALSE(empty.runner().run(
        InsertImage { PreparedPicture::fromImage(picture).value(), QRectF(0, 0, 10, 10) }));
    EXPECT_TRUE(store->annotations().empty());
    // Here the commands exist but are executed without a picture or an opacity, as a bare run by
    // id would do; they must then change nothing.
    command(QStringLiteral("insert_image")).execute();
    command(QStringLiteral("update_image_opacity")).execute();
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(ImageCommandsTest, EscapeBacksOutOneStepAtATime)
{
    // Sets up three things Escape can end. The calls below take them away one by one: first the
    // palette, then colour picking, then the selection.
    selectRectangle();
    store->setIsInColorPickMode(true);
    palette.show(CommandPaletteContent::fontFamily);
    BaseCommand& escape = command(QStringLiteral("escape"));
    escape.execute();
    EXPECT_EQ(palette.content(), CommandPaletteContent::hidden);
    EXPECT_TRUE(store->isInColorPickMode()) << "closing the palette is the whole step";
    EXPECT_FALSE(store->selectedAnnotations().isEmpty());
    escape.execute();
    EXPECT_FALSE(store->isInColorPickMode());
    EXPECT_FALSE(store->selectedAnnotations().isEmpty());
    escape.execute();
    endEvent();
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
    // Earlier steps may have left something to undo, so the value is compared before and after: an
    // Escape with nothing to end must not add an undo step.
    const bool couldUndo = undoManager.canUndo();
    escape.execute();
    endEvent();
    EXPECT_EQ(undoManager.canUndo(), couldUndo);
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
}
