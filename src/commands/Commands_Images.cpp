/*
 * Takes pictures into the board and out of it, and backs out of modes one step at a time. Import
 * asks for files, reads them in turn and hands each picture to the runner as an InsertImage call,
 * which ends in executeWithImage(). Export renders the selection, asks for a path, then encodes
 * and writes on a worker thread. Both go on through callbacks, so execute() may return before the
 * job is done, and the steps after rendering, reading and writing are tied to the life of
 * context_. A picture that cannot be rendered, read or written is told to the user through
 * userWarning.
 */
#include "commands/Commands_Images.h"

#include "appstate/ImageHandler.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/FileDialogs.h"
#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "store/AnnotationManager.h"
#include "store/ExportRenderer.h"
#include "store/ItemColouring.h"
#include "store/PendingPictures.h"
#include "store/SelectionPictures.h"
#include "store/SnipCreation.h"
#include "utils/DroppedImageReader.h"

#include <QDateTime>
#include <QFuture>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPointer>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

Q_LOGGING_CATEGORY(lcImageCommands, "app.lumivo.ImageCommands")

namespace {

// Both flags in one mask: the command belongs to the image group and is also kept from the user.
constexpr qint64 kInvisibleImages = CommandGroup::Images | CommandGroup::InvisibleToUser;

// "*.[pP][nN][gG]": the extension in any letter case, whatever the dialog's own matching.
QString anyCasePattern(const QString& extension)
{
    // Built one character at a time, so "jp2" becomes "*.[jJ][pP]2".
    QString pattern = QStringLiteral("*.");
    for (const QChar c : extension) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // Digits and other characters without case go in bare, since a bracket pair would only
        // hold the same character twice.
        if (lower == upper)
            pattern += c;
        else
            pattern += QLatin1Char('[') + lower + upper + QLatin1Char(']');
    }
    return pattern;
}

} // namespace

EscapeCommand::EscapeCommand(
    AnnotationManager& annotationManager, CommandPalettePages* commandPaletteManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::escape, "Escape",
        "Exit current mode or cancel current action", "escape", CommandGroup::OtherCommands))
    , annotationManager_(annotationManager)
    , commandPaletteManager_(commandPaletteManager)
{
}

void EscapeCommand::execute()
{
    // The branches exclude one another, so one run undoes one thing: with a palette shown and
    // items selected, the first run hides the palette and the second clears the selection.
    if (commandPaletteManager_
        && commandPaletteManager_->content() != CommandPaletteContent::hidden)
        commandPaletteManager_->hide();
    else if (annotationManager_.isInColorPickMode())
        ItemColouring(annotationManager_).exitColorPickMode();
    else if (!annotationManager_.selectedAnnotations().isEmpty())
        annotationManager_.clearSelection();
}

InsertImageCommand::InsertImageCommand(AnnotationManager& annotationManager)
    : CommandWithoutPlainRun(DescribedCommand::describeWithIcon(
        CommandId::insertImage, "Insert Image", "Inserts an image", "photo", kInvisibleImages))
    , annotationManager_(annotationManager)
{
}

void InsertImageCommand::executeWithImage(const PreparedPicture& picture, const QRectF& rect)
{
    if (!annotationManager_.isGestureUnderway())
        annotationManager_.setCurrentTool(AnnotationType::move, false);
    SnipCreation(annotationManager_).createSnipAnnotation(rect, picture);
}

UpdateImageOpacityCommand::UpdateImageOpacityCommand()
    : CommandWithoutPlainRun(DescribedCommand::describeWithIcon(CommandId::updateImageOpacity,
        "Update Image Opacity", "Update the opacity of selected images", nullptr, kInvisibleImages))
{
}

ExportToPNGCommand::ExportToPNGCommand(
    AnnotationManager& annotationManager, FileDialogs* fileDialogs)
    : DescribedCommand(
        DescribedCommand::describeWithIcon(CommandId::exportToPng, "Export Selection to PNG",
            "Export selected annotations to PNG", "square.and.arrow.down", CommandGroup::Images))
    , annotationManager_(annotationManager)
    , fileDialogs_(fileDialogs)
{
}

// The moment is passed in, so the same arguments give the same name within one time zone. The time
// is written with dashes because a colon is not allowed in file names on some platforms. Two calls
// within the same second give the same name.
QString ExportToPNGCommand::generateTimestampFilename(
    const QString& base, const QString& extension, const QDateTime& now)
{
    return base + QLatin1Char(' ')
        + now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QLatin1Char('.')
        + extension;
}

void ExportToPNGCommand::execute()
{
    execute(ExportOptions {});
}

void ExportToPNGCommand::execute(const ExportOptions& options)
{
    if (annotationManager_.selectedAnnotations().isEmpty())
        return;
    // The rendering comes back as a future. Naming context_ runs the follow-up on that object's
    // thread and drops it once the command is gone, so "this" is still valid inside.
    SelectionPictures(annotationManager_)
        .exportSelectedToPNG(options)
        .then(&context_, [this](const std::optional<QImage>& image) {
            if (image) {
                save(*image);
                return;
            }
            // A refused picture is a failed export, told like a failed write.
            emit annotationManager_.userWarning(QStringLiteral(
                "The picture of the selection could not be made. It may be too large (at most "
                "%1 pixels a side): try a smaller padding or scale.")
                                                    .arg(ExportRenderer::kMaximumSide));
        });
}

void ExportToPNGCommand::save(const QImage& image)
{
    if (!fileDialogs_) {
        qCWarning(lcImageCommands) << "No file dialog to save the picture with";
        return;
    }
    const QString proposed = generateTimestampFilename(
        QStringLiteral("Lumivo"), QStringLiteral("png"), annotationManager_.clock().now());
    // The picture is captured by value because the path may be chosen after save() has returned. A
    // QImage copy shares its pixels, so this costs little.
    fileDialogs_->chooseSaveFile(QStringLiteral("Export Selection to PNG"), proposed,
        QStringLiteral("PNG image (*.png)"), QStringLiteral("png"),
        [this, image](const QString& path) {
            // The worker captures only the picture and the path, never the command, so it can
            // finish after the command is gone. Its result is the failure text, and an empty
            // string stands for success.
            QtConcurrent::run([image, path]() -> QString {
                const Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(image);
                // A failed conversion returns before the write, so the chosen file is not touched.
                if (!png)
                    return png.error().message;
                const Expected<void> written = writeFileAtomically(path, *png);
                return written ? QString() : written.error().message;
            }).then(&context_, [this, path](const QString& failure) {
                if (failure.isEmpty()) {
                    qCInfo(lcImageCommands) << "Saved the picture";
                    return;
                }
                // The log line has the user's file taken out, while the warning below names the
                // full path for the user.
                qCWarning(lcImageCommands).noquote()
                    << "Failed to write the picture:" << Logging::withoutUserFile(failure, path);
                // The two-argument arg() fills both places in one pass, so a "%2" inside the path
                // is not taken for a place to fill.
                emit annotationManager_.userWarning(
                    QStringLiteral("The picture was not saved to %1. %2").arg(path, failure));
            });
        });
}

ImportImageCommand::ImportImageCommand(
    AnnotationManager& annotationManager, CommandRegistry& registry, FileDialogs* fileDialogs)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::importImage, "Import Image",
        "Import an image from file", "photo", CommandGroup::Images))
    , annotationManager_(annotationManager)
    , registry_(registry)
    , fileDialogs_(fileDialogs)
{
}

QString ImportImageCommand::imageNameFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        // The empty name needs its own test: all_of holds for an empty range, and the pattern
        // would come out as a bare "*.".
        const QString extension = QString::fromLatin1(format).toLower();
        // A format name is a plain word; anything else would be read as a pattern.
        if (!extension.isEmpty() && std::all_of(extension.cbegin(), extension.cend(), [](QChar c) {
                // Only ASCII letters and digits pass, so a name such as "svg+xml" is skipped
                // whole. Brackets, spaces or a closing parenthesis would change the meaning of the
                // filter.
                return c.isLetterOrNumber() && c.unicode() < 128;
            }))
            patterns << anyCasePattern(extension);
    }
    patterns.removeDuplicates();
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

void ImportImageCommand::execute()
{
    if (!fileDialogs_) {
        qCWarning(lcImageCommands) << "No file dialog to choose pictures with";
        return;
    }
    fileDialogs_->chooseOpenFiles(QStringLiteral("Import Image"), imageNameFilter(),
        [this](const QStringList& paths) { importFiles(paths); });
}

// The files that could not be read, for the user and, without their names, for the log.
struct ImportImageCommand::Refusals {
    QStringList forUser;
    QStringList logged;
};

void ImportImageCommand::importFiles(const QStringList& paths)
{
    // Each import gets its own list of refusals, so two that overlap report separately.
    importNext(paths, std::make_shared<Refusals>());
}

// Works through the list by calling itself from the last callback with one path fewer. For files a
// and b it prepares a, then b, and the third call finds the list empty and reports what was
// refused. The refusals are shared because they must outlive each single call.
void ImportImageCommand::importNext(QStringList paths, std::shared_ptr<Refusals> refusals)
{
    if (paths.isEmpty()) {
        if (!refusals->forUser.isEmpty()) {
            qCWarning(lcImageCommands).noquote()
                << "Pictures left out:" << refusals->logged.join(u' ');
            emit annotationManager_.userWarning(
                QStringLiteral("Some pictures could not be imported. %1")
                    .arg(refusals->forUser.join(QLatin1Char(' '))));
        }
        return;
    }
    // One picture at a time, so that no more than one is held at once.
    const QString path = paths.takeFirst();
    // context_ dies with the command, so this pointer turns null when the command is gone. The
    // callbacks that use "this" test it first; the one for errors touches only the shared refusals
    // and needs no test.
    QPointer<QObject> alive(&context_);
    annotationManager_.pendingPictures().prepare(
        annotationManager_.currentBoardId(),
        [path] { return DroppedImageReader::readFile(path, DroppedImageReader::maximumBytes); },
        [this, alive](const PreparedPicture& picture) {
            if (alive)
                importImage(picture);
        },
        [refusals, path](const Error& error) {
            refusals->forUser.push_back(error.message);
            refusals->logged.push_back(Logging::withoutUserFile(error.message, path));
        },
        [this, alive, paths = std::move(paths), refusals] {
            // With the command gone the chain stops here: the remaining files are not read and no
            // summary is shown.
            if (alive)
                importNext(paths, refusals);
        });
}

void ImportImageCommand::importImage(const PreparedPicture& picture)
{
    const QWindow* overlay = annotationManager_.overlayWindow();
    if (!overlay || !picture.picture)
        return;
    const QSizeF window = overlay->size();
    // The size in pixels divided by the picture's device pixel ratio: 400 × 200 pixels at ratio 2
    // count as 200 × 100.
    const QSizeF size = picture.picture->deviceIndependentSize();
    // In a window of 1000 × 800 a picture of 200 × 100 starts at (400, 350). One wider than the
    // window gets a negative x and sticks out equally on both sides; nothing is scaled down.
    const QRectF rect(
        QPointF(window.width() / 2 - size.width() / 2, window.height() / 2 - size.height() / 2),
        size);
    // Goes through the runner instead of calling the insert command directly, so the insertion is
    // run like other commands.
    registry_.runner().run(InsertImage { picture, rect });
}
