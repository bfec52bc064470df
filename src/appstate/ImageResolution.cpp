/*
 * Finds the resolution a PNG or TIFF file states and converts between dots per metre and pixel
 * ratios. readPixelRatio picks a parser by the file's first bytes; the parser answers in dots per
 * metre, or with nothing when the header is short or states no usable resolution, and pixelRatio
 * turns the dots into a ratio. The parsers move the device as they read, so readPixelRatio ends by
 * putting it back at its start.
 */
#include "appstate/ImageResolution.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

constexpr double dotsPerMeterAt72Dpi = 72.0 / 0.0254;
constexpr double metersPerInch = 0.0254;

// Bounds on the header walk: a hostile file cannot make it read or loop for long.
constexpr int maxPngChunksBeforeResolution = 1000;
constexpr int maxTiffEntries = 4096;

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

// A failed seek gives an empty array and the end of the data a short one, so callers check the
// size before they take numbers from the result.
QByteArray readAt(QIODevice& device, qint64 position, qint64 size)
{
    if (position < 0 || !device.seek(position))
        return {};
    return device.read(size);
}

// The resolution a PNG file states in its pHYs chunk, which comes before the pixel data.
std::optional<double> pngDotsPerMeter(QIODevice& device)
{
    qint64 position = pngSignature.size();
    for (int chunk = 0; chunk < maxPngChunksBeforeResolution; ++chunk) {
        const QByteArray header = readAt(device, position, 8);
        if (header.size() != 8)
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        const QByteArray type = header.mid(4);
        if (type == "IDAT" || type == "IEND")
            return std::nullopt;
        if (type == "pHYs") {
            // The device already stands just past the eight header bytes. The data is the
            // horizontal dots, the vertical dots (not used) and a unit byte, where 1 is the metre.
            const QByteArray data = device.read(9);
            const bool inMeters = length == 9 && data.size() == 9 && data[8] == 1;
            if (!inMeters)
                return std::nullopt;
            return double(qFromBigEndian<quint32>(data.constData()));
        }
        // Added in 64 bits, as a stated length may reach 4 GB. A first chunk of 13 data bytes at
        // position 8 puts the next one at 33.
        position += 12 + qint64(length); // length, type, data, checksum
    }
    return std::nullopt;
}

// The horizontal resolution a TIFF file states in its first directory.
std::optional<double> tiffDotsPerMeter(QIODevice& device, bool littleEndian)
{
    const auto u16 = [littleEndian](const char* bytes) {
        return littleEndian ? qFromLittleEndian<quint16>(bytes) : qFromBigEndian<quint16>(bytes);
    };
    const auto u32 = [littleEndian](const char* bytes) {
        return littleEndian ? qFromLittleEndian<quint32>(bytes) : qFromBigEndian<quint32>(bytes);
    };
    const QByteArray header = readAt(device, 0, 8);
    if (header.size() != 8 || u16(header.constData() + 2) != 42)
        return std::nullopt;
    const QByteArray count = readAt(device, u32(header.constData() + 4), 2);
    if (count.size() != 2 || u16(count.constData()) > maxTiffEntries)
        return std::nullopt;
    const qint64 entryCount = u16(count.constData());
    // At 12 bytes an entry this reads 49,152 bytes at most.
    const QByteArray entries = device.read(12 * entryCount);
    if (entries.size() != 12 * entryCount)
        return std::nullopt;

    constexpr quint16 xResolutionTag = 282, resolutionUnitTag = 296;
    constexpr quint16 rationalType = 5, shortType = 3;
    constexpr quint16 inches = 2, centimeters = 3; // the unit when none is stated: inches
    std::optional<double> resolution;
    quint16 unit = inches;
    for (qint64 i = 0; i < entryCount; ++i) {
        const char* entry = entries.constData() + 12 * i;
        const quint16 tag = u16(entry);
        const quint16 type = u16(entry + 2);
        // A short fills the first two of the four value bytes in either byte order.
        if (tag == resolutionUnitTag && type == shortType)
            unit = u16(entry + 8);
        if (tag == xResolutionTag && type == rationalType && u32(entry + 4) >= 1) {
            const qint64 position = device.pos();
            // A rational takes eight bytes, too many for the entry's value field, which holds its
            // file offset instead.
            const QByteArray rational = readAt(device, u32(entry + 8), 8);
            if (rational.size() == 8 && u32(rational.constData() + 4) != 0)
                resolution = double(u32(rational.constData())) / u32(rational.constData() + 4);
            device.seek(position);
        }
    }
    if (!resolution)
        return std::nullopt;
    // Applied after the loop because the unit's entry may follow the resolution's. 300 dots per
    // inch give about 11,811 per metre.
    if (unit == inches)
        return *resolution / metersPerInch;
    if (unit == centimeters)
        return *resolution * 100;
    return std::nullopt;
}

} // namespace

int ImageResolution::dotsPerMeter(double pixelRatio)
{
    return int(
        std::lround(dotsPerMeterAt72Dpi * std::clamp(pixelRatio, minPixelRatio, maxPixelRatio)));
}

std::optional<double> ImageResolution::pixelRatio(double dotsPerMeter)
{
    const double ratio = dotsPerMeter / dotsPerMeterAt72Dpi;
    // Written as a negated test so that NaN is refused too.
    if (!(ratio >= minPixelRatio && ratio <= maxPixelRatio))
        return std::nullopt;
    // Ratio 2 is stored as 5669 dots, which divide back to 1.9999; 2.00 stands for 5669.29 dots,
    // within half a dot, so exactly 2 is returned.
    const double hundredths = std::round(ratio * 100) / 100;
    if (std::abs(hundredths * dotsPerMeterAt72Dpi - dotsPerMeter) <= 0.5)
        return hundredths;
    return ratio;
}

std::optional<double> ImageResolution::readPixelRatio(QIODevice& device)
{
    const QByteArray magic = readAt(device, 0, 8);
    std::optional<double> dots;
    if (magic == pngSignature)
        dots = pngDotsPerMeter(device);
    else if (magic.startsWith("II") || magic.startsWith("MM"))
        dots = tiffDotsPerMeter(device, magic.startsWith("II"));
    device.seek(0);
    return dots ? pixelRatio(*dots) : std::nullopt;
}
