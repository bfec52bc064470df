/*
 * Drives the import section with made-up drops and drags, and the export section with typed
 * padding, scale and an export too large to make. Both work on the fixture's store, and the
 * commands they need are registered before a section is built. Results may arrive only once the
 * event loop runs, so tests wait for an item count or for the store's warning signal. A signal spy
 * has to exist before the action it watches, since it records only what is emitted after its
 * creation.
 */
#include "ui/inspector/ExportSection.h"
#include "ui/inspector/ImportSection.h"

#include "commands/Commands_Images.h"
#include "ui/inspector/SectionTestSupport.h"
#include "ui/inspector/ToolbarTextField.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ImportExportSectionTest : public SectionTest {
protected:
    ImportExportSectionTest()
    {
        registry.registerCommand(std::make_shared<InsertImageCommand>(*store));
        registry.registerCommand(std::make_shared<ImportImageCommand>(*store, registry, nullptr));
        registry.registerCommand(std::make_shared<ExportToPNGCommand>(*store, nullptr));
    }
    // Writes PNG data whatever the name's extension, and returns the path inside the temporary
    // folder.
    QString writePicture(const QString& name, const QSize& size = QSize(20, 10))
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const QString path = folder.filePath(name);
        picture.save(path, "PNG");
        return path;
    }
    // Writes the bytes unchanged. The local QFile closes on return, which flushes it, so the file
    // is complete before a caller uses the path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    static std::unique_ptr<QMimeData> filesDrop(const QStringList& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }
    // Runs the event loop until the store holds exactly this many items, and gives false after
    // five seconds. It stops at the first match, so an item added later goes unseen.
    bool waitForItems(size_t count)
    {
        return QTest::qWaitFor([&] { return store->annotations().size() == count; }, 5000);
    }

    // Escape ends an edit with the typed text kept, focused or not.
    static void commit(ToolbarTextField* field, const QString& text)
    {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Escape);
    }

    // Deleted with its files when the fixture goes, so the paths stay readable while a test waits.
    QTemporaryDir folder;
};

TEST_F(ImportExportSectionTest, DroppedPictureFilesAreInsertedInOrder)
{
    ImportSection section(peers(), subject());
    // The mime data is a temporary that dies at the end of this statement, before the wait, so the
    // section must have taken what it needs by then.
    section.importDropped(
        *filesDrop({ writePicture("a.png"), writePicture("b.png"), writePicture("c.png") }));
    EXPECT_TRUE(waitForItems(3));
}

TEST_F(ImportExportSectionTest, WhatCannotBeReadIsLeftOutAndTold)
{
    QSignalSpy warnings(store.get(), &AnnotationManager::userWarning);
    ImportSection section(peers(), subject());
    // The second file opens with the eight-byte PNG signature, then text that is no picture. Its
    // length of 16 is 8 for the signature, 7 for " broken" and 1 for the literal's closing null.
    const QStringList refused[] = {
        { writeFile("notes.txt", "just words") },
        { writeFile("broken.png", QByteArray("\x89PNG\r\n\x1a\n broken", 16)) },
    };
    for (const QStringList& files : refused) {
        // Without this, the first file's warning would satisfy the check for the second.
        warnings.clear();
        section.importDropped(*filesDrop(files));
        // A file that is no picture is told at once; one that cannot be read, after reading.
        EXPECT_TRUE(!warnings.isEmpty() || warnings.wait(5000));
        EXPECT_TRUE(store->annotations().empty());
    }
}

TEST_F(ImportExportSectionTest, PictureDataWithoutFilesIsInserted)
{
    ImportSection section(peers(), subject());
    QImage picture(30, 30, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QMimeData data;
    data.setImageData(picture);
    section.importDropped(data);
    EXPECT_TRUE(waitForItems(1));
}

TEST_F(ImportExportSectionTest, ABrowsersPictureIsReadFromItsDataButALinkAloneIsNoPicture)
{
    ImportSection section(peers(), subject());
    const QUrl link(QStringLiteral("https://example.com/photo.png"));
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    QMimeData linkOnly;
    linkOnly.setUrls({ link });
    QMimeData withPicture;
    withPicture.setUrls({ link });
    withPicture.setData(QStringLiteral("image/png"), png);
    const std::pair<QMimeData*, bool> drags[] = { { &linkOnly, false }, { &withPicture, true } };
    // The leave after each enter ends that drag, so the second starts afresh.
    for (const auto& [data, taken] : drags) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&section, &enter);
        EXPECT_EQ(enter.isAccepted(), taken);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&section, &leave);
    }

    QSignalSpy warnings(store.get(), &AnnotationManager::userWarning);
    // The link goes first: one item and no warning at the end mean that it was passed over
    // silently. The 30 by 20 size ties the item to the PNG bytes.
    section.importDropped(linkOnly);
    section.importDropped(withPicture);
    ASSERT_TRUE(waitForItems(1));
    EXPECT_EQ(store->annotations().front().backgroundImage->size(), QSize(30, 20));
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(ImportExportSectionTest, CommittedPaddingAndScaleKeepWithinTheirRanges)
{
    // A negative number is raised to 0, while text that gives no finite number yields no value at
    // all, which is distinct from 0.
    const std::pair<QString, std::optional<double>> paddings[]
        = { { "-5", 0 }, { "2000", 2000 }, { "12.5", 12.5 }, { "nan", std::nullopt },
              { "inf", std::nullopt }, { "abc", std::nullopt } };
    for (const auto& [text, padding] : paddings)
        EXPECT_EQ(ExportSection::committedPadding(text), padding) << text.toStdString();
    // Scale is held between 0.1 and 10: "25" comes down to 10 and "0.01" goes up to 0.1.
    const std::pair<QString, std::optional<double>> scales[] = { { "25", 10 }, { "0.01", 0.1 },
        { "2", 2 }, { "-inf", std::nullopt }, { "NaN", std::nullopt } };
    for (const auto& [text, scale] : scales)
        EXPECT_EQ(ExportSection::committedScale(text), scale) << text.toStdString();
}

TEST_F(ImportExportSectionTest, ResetsShowTheDefaults)
{
    placeSelected({ makeRectangle(0, 0) });
    ExportSection section(peers(), subject());
    // The section is never shown, so isVisible() would be false either way; isHidden() tells
    // whether the note itself was hidden.
    EXPECT_TRUE(section.emptyNote()->isHidden());
    commit(section.paddingField(), QStringLiteral("nan"));
    EXPECT_EQ(section.padding(), 40);
    section.resetPadding();
    section.resetScale();
    EXPECT_EQ(section.paddingField()->value(), "40");
    EXPECT_EQ(section.scaleField()->value(), "1");
}

// Each value sits on its own plate, its unit beside it in 12-point type.
TEST_F(ImportExportSectionTest, PaddingAndScaleHaveTheirPlatesAndUnits)
{
    placeSelected({ makeRectangle(0, 0) });
    ExportSection section(peers(), subject());
    for (const auto& [field, unit] :
        { std::pair(section.paddingField(), "px"), std::pair(section.scaleField(), "×") }) {
        SCOPED_TRACE(unit);
        // Emptied so that the centre pixel sampled below shows the plate and not a glyph.
        field->setText(QString());
        QImage image(field->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // DrawChildren alone leaves out the window background, so pixels the field does not paint
        // keep the white fill.
        field->render(&image, {}, {}, QWidget::DrawChildren);
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)); // outside the rounded corner
        EXPECT_LT(qRed(image.pixel(field->width() / 2, field->height() / 2)), 250);
        // The unit label is found by the field's object name plus "Unit", so renaming either one
        // breaks this lookup.
        const QLabel* label = section.findChild<QLabel*>(field->objectName() + "Unit");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(unit));
        EXPECT_EQ(label->font().pointSizeF(), 12);
    }
}

TEST_F(ImportExportSectionTest, WithNothingSelectedOnlyTheNoteShows)
{
    placeSelected({});
    ExportSection section(peers(), subject());
    EXPECT_FALSE(section.emptyNote()->isHidden());
    EXPECT_EQ(section.emptyNote()->text(), "Select annotations to export");
    EXPECT_TRUE(section.options()->isHidden());
}

TEST_F(ImportExportSectionTest, APictureTooLargeToMakeIsTold)
{
    placeSelected({ makeRectangle(0, 0, 100, 100) });
    QSignalSpy warnings(store.get(), &AnnotationManager::userWarning);
    ExportSection section(peers(), subject());
    commit(section.paddingField(), QStringLiteral("2000"));
    commit(section.scaleField(), QStringLiteral("10"));
    // Confirms that neither value was cut down. With padding on both sides, a side comes to about
    // (100 + 2 × 2000) × 10 = 41,000 pixels.
    EXPECT_EQ(section.padding(), 2000);
    EXPECT_EQ(section.scale(), 10);
    section.exportSelection();
    // wait() sees only signals emitted after it is called, so a warning already recorded is
    // checked first. Stopping here on failure also keeps front() off an empty list.
    ASSERT_TRUE(!warnings.isEmpty() || warnings.wait(10000));
    EXPECT_TRUE(warnings.front().front().toString().contains("could not be made"));
}

} // namespace
