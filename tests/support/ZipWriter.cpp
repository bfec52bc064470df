/*
 * Builds zip archives through libzip, entry by entry, with a Unix mode recorded for each. libzip
 * reads the entry data only when zip_close writes the file, so the entries must stay alive and
 * unchanged until then.
 */
#include "support/ZipWriter.h"

#include <QFile>

#include <zip.h>

bool writeZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    int error = 0;
    zip_t* archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    bool written = true;
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = -1;
        if (entry.name.endsWith('/')) {
            index = zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source = zip_source_buffer(
                archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
            index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
            // A successful add takes over the source; after a failed one it is still the caller's
            // to free.
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0) {
            written = false;
            continue;
        }
        // The mode goes in the upper 16 bits: 0100644 is 0x81A4 and becomes 0x81A40000.
        zip_file_set_external_attributes(
            archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(entry.mode) << 16);
    }
    // zip_close comes first in the expression so that it runs even after a refused entry.
    return zip_close(archive) == 0 && written;
}

bool writePackage(const QString& path, const QByteArray& binary, const QByteArray& name)
{
    return writeZip(path,
        { { name + "/", {}, S_IFDIR | 0755 }, { name + "/bin/lumivo", binary, S_IFREG | 0755 },
            { name + "/.self-contained", {} } });
}
