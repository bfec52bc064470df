/*
 * Gives the targets a private environment, a way to report a broken property, and a reader that
 * cuts the input into values. initialize() comes first, because it makes the temporary home that
 * homeFolder() returns. Input consumes its bytes from the front and never reads past the end, so
 * short input still gives values.
 */
#include "FuzzSupport.h"

#include "utils/FixedMetricsTextMeasurer.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

namespace {

std::unique_ptr<QTemporaryDir>& home()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

void initialize()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    home()
        = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lumivo-fuzz-XXXXXX"));
    const QByteArray path = home()->path().toLocal8Bit();
    // The final 1 replaces inherited values, so code that looks up these folders lands in the
    // temporary one and not in the user's own.
    setenv("HOME", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (path + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (path + "/cache").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "lumivo-fuzz";
    static char* argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler(dropMessages);
    // Destroying the QTemporaryDir removes the folder. abort() skips exit handlers, so after a
    // broken property the folder stays on disk.
    std::atexit([] { home().reset(); });
}

QString homeFolder()
{
    return home() ? home()->path() : QString();
}

const TextMeasurer& measurer()
{
    static const FixedMetricsTextMeasurer fixed(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
    return fixed;
}

void fail(const char* property)
{
    std::fprintf(stderr, "fuzz: property broken: %s\n", property);
    std::abort();
}

// Exhausted input reads as zero, so a choice made from it is still defined.
std::uint8_t Input::byte()
{
    if (size_ == 0)
        return 0;
    const std::uint8_t value = *data_;
    ++data_;
    --size_;
    return value;
}

QByteArray Input::bytes(std::size_t count)
{
    // Capped at what is left: asking for 8 with 3 remaining gives 3, and the next call gives none.
    const std::size_t taken = count < size_ ? count : size_;
    QByteArray result(reinterpret_cast<const char*>(data_), qsizetype(taken));
    data_ += taken;
    size_ -= taken;
    return result;
}

QByteArray Input::rest()
{
    return bytes(size_);
}

} // namespace fuzz
