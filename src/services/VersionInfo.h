#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The newest published version, as the version endpoint describes it.
struct LatestVersion {
    QString version;
    std::optional<QString> downloadUrl;
    std::optional<QString> checksum; // hexadecimal SHA-256 of the package
    std::optional<bool> includesNameChange; // kept, but no decision reads it

    bool operator==(const LatestVersion&) const = default;
};

// The release notes of one version.
struct VersionDetails {
    QString version;
    QString releaseDate; // shown as text, never parsed
    QStringList features;
    QStringList notices;

    bool operator==(const VersionDetails&) const = default;
};

// The whole answer of the version endpoint.
struct VersionInfo {
    static constexpr qsizetype maxAnswerBytes = 1024 * 1024;

    LatestVersion latest;
    std::vector<VersionDetails> versionHistory; // in the order the server sent it

    bool operator==(const VersionInfo&) const = default;

    // Decodes the answer strictly: keys match exactly, a required key that is absent or null, a
    // value of another kind (in an optional key too) or a body over maxAnswerBytes makes the
    // whole answer unusable. Unknown keys are ignored.
    static std::optional<VersionInfo> decode(const QByteArray& body);
    // The same keys in the same order; optional fields without a value are left out.
    QByteArray encode() const;
};
