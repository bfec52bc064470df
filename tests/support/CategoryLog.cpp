/*
 * Replaces Qt's message handler while an object lives and gathers the matching messages under a
 * mutex. The handler is a static function without an object, so it finds the log through a shared
 * atomic pointer.
 */
#include "support/CategoryLog.h"

#include <atomic>

namespace {

std::atomic<CategoryLog*> current { nullptr };

} // namespace

CategoryLog::CategoryLog(const char* category)
    : category_(category)
{
    // Set before the handler is installed, so the first message already finds its log.
    current = this;
    previous_ = qInstallMessageHandler(&CategoryLog::handle);
}

CategoryLog::~CategoryLog()
{
    qInstallMessageHandler(previous_);
    current = nullptr;
}

int CategoryLog::count(const QString& line) const
{
    const std::scoped_lock lock(mutex_);
    return int(lines_.count(line));
}

QStringList CategoryLog::lines() const
{
    const std::scoped_lock lock(mutex_);
    return lines_;
}

bool CategoryLog::matches(const char* category) const
{
    // A record logged without a category of its own comes as the "default" one.
    if (category_ == "*")
        return true;
    if (!category)
        return false;
    // Only the star is cut off: "app.lumivo.*" leaves "app.lumivo.", which "app.lumivo" itself
    // does not match.
    if (category_.endsWith(".*"))
        return QByteArray(category).startsWith(category_.chopped(1));
    return category_ == category;
}

void CategoryLog::handle(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    CategoryLog* log = current;
    // Messages that do not match are dropped, not passed on to the previous handler.
    if (!log || !log->matches(context.category))
        return;
    const std::scoped_lock lock(log->mutex_);
    log->lines_ << message;
}
