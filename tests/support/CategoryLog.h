#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects the lines one logging category logs, from any thread, while it lives. One at a time.
// A name ending in ".*" ("app.lumivo.*") collects every category below it, and "*" every record
// whatever its category (Qt's own ones and records without one included).
class CategoryLog {
public:
    explicit CategoryLog(const char* category);
    ~CategoryLog();
    CategoryLog(const CategoryLog&) = delete;
    CategoryLog& operator=(const CategoryLog&) = delete;

    // How many lines are exactly that text.
    int count(const QString& line) const;
    QStringList lines() const;

private:
    bool matches(const char* category) const;
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    const QByteArray category_;
    mutable std::mutex mutex_;
    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};
