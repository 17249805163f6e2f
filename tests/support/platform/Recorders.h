#pragma once

#include "platform/Log.h"
#include "platform/NotificationCenter.h"

namespace qh::test {

/// Keeps the named notifications that are posted while it lives, from any thread.
class NoticeRecorder {
public:
    NoticeRecorder(std::initializer_list<QString> names);

    QList<Notice> notices() const;
    QStringList names() const;
    qsizetype count() const { return notices().size(); }

private:
    mutable std::mutex m_mutex;
    QList<Notice> m_notices;
    Lifetime m_lifetime;
};

/// Keeps every log message, of any level, while it lives.
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();

    QString text() const;
    bool contains(const QString &part) const { return text().contains(part); }

private:
    mutable std::mutex m_mutex;
    QString m_text;
    LogSink m_formerSink;
    LogLevel m_formerLevel = LogLevel::Error;
};

/// What the job writes to standard error, by any means, while it runs.
QByteArray standardErrorOf(const std::function<void()> &job);

} // namespace qh::test
