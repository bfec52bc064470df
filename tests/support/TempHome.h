#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

// Points HOME and the XDG directories at a fresh temporary folder for the life of the object,
// so that nothing a test does reaches the real user's files. Restores the old values after.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    // The program's configuration directory inside the temporary home.
    QString configDir() const;

private:
    QTemporaryDir dir_;
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

// A test fixture whose every test runs in its own temporary home.
class TempHomeTest : public ::testing::Test {
protected:
    TempHome home;
};
