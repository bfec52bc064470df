/*
 * Redirects the environment variables that locate a user's files into a temporary folder and puts
 * them back on destruction. The constructor saves every old value before it overwrites the first,
 * and the destructor walks that map. The environment belongs to the whole process, so objects
 * whose lives overlap must end in reverse order of creation.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QStandardPaths>

namespace {
const QByteArray kVariables[]
    = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMPDIR" };
}

TempHome::TempHome()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary home folder");
    for (const QByteArray& name : kVariables) {
        // Unset is kept apart from empty: nullopt makes the destructor remove the variable, not
        // leave it as an empty string.
        saved_[name] = qEnvironmentVariableIsSet(name.constData())
            ? std::optional<QByteArray>(qgetenv(name.constData()))
            : std::nullopt;
    }
    const QString root = dir_.path();
    QDir(root).mkpath(".config");
    QDir(root).mkpath(".local/share");
    QDir(root).mkpath(".cache");
    QDir(root).mkpath(".local/state");
    QDir(root).mkpath("tmp");
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (root + "/.cache").toUtf8());
    qputenv("XDG_STATE_HOME", (root + "/.local/state").toUtf8());
    qputenv("TMPDIR", (root + "/tmp").toUtf8());
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : saved_) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString TempHome::configDir() const
{
    return dir_.path() + "/.config/lumivo";
}
