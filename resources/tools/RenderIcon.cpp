// Renders the application's SVG icon as a square PNG of each given size, for the icon theme's
// fixed-size folders:  lumivo_render_icon ICON.svg OUTPUT_DIR SIZE...
// writes OUTPUT_DIR/SIZExSIZE/apps/<name of ICON.svg without .svg>.png.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

namespace {

// Returns the exit code, so that main() can print and leave in one statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "lumivo_render_icon: %s\n", qPrintable(message));
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return fail(QStringLiteral("usage: lumivo_render_icon ICON.svg OUTPUT_DIR SIZE..."));
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString outputDir = QString::fromLocal8Bit(argv[2]);
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return fail(QStringLiteral("cannot read the icon ") + source);
    // Cuts only the last suffix: a.b.svg gives a.b, where baseName() would give a.
    const QString name = QFileInfo(source).completeBaseName();
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        // The upper bound keeps an image at 4096 * 4096 * 4 bytes, 64 MiB, at most. Sizes written
        // before a bad one stay on disk.
        if (!ok || size < 1 || size > 4096)
            return fail(QStringLiteral("bad size ") + QString::fromLatin1(argv[i]));
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, and the icon may not cover them all.
        image.fill(Qt::transparent);
        {
            // The block ends the painter before the image is written.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        // %2 is filled in twice: size 48 gives OUTPUT_DIR/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outputDir).arg(size);
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("cannot make the folder ") + folder);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        QSaveFile file(path);
        QImageWriter writer(&file, "png");
        // The PNG replaces an older one only at commit(), so a failed write leaves the older file
        // as it was.
        if (!file.open(QIODevice::WriteOnly) || !writer.write(image) || !file.commit())
            return fail(QStringLiteral("cannot write ") + path);
    }
    return EXIT_SUCCESS;
}
