/*
 * Captures what running code emits: notices through an observer, log text through a replaced sink,
 * and standard error through a redirected descriptor. The two recorders guard their store with a
 * mutex, since messages may come from other threads, and hand out copies.
 */
#include "support/platform/Recorders.h"

#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace qh::test {

NoticeRecorder::NoticeRecorder(std::initializer_list<QString> names) {
    notifications().observe(names, m_lifetime, [this](const Notice &notice) {
        const std::scoped_lock lock(m_mutex);
        m_notices.append(notice);
    });
}

QList<Notice> NoticeRecorder::notices() const {
    const std::scoped_lock lock(m_mutex);
    return m_notices;
}

QStringList NoticeRecorder::names() const {
    QStringList names;
    for (const Notice &notice : notices())
        names.append(notice.name);
    return names;
}

LogRecorder::LogRecorder() {
    m_formerSink = setLogSink([this](const LogMessage &message) {
        const std::scoped_lock lock(m_mutex);
        m_text += message.text + u'\n';
    });
    m_formerLevel = logLevel();
    setLogLevel(LogLevel::Verbose);
}

// Puts back what the constructor found, so recorders that overlap must end in reverse order.
LogRecorder::~LogRecorder() {
    setLogLevel(m_formerLevel);
    setLogSink(m_formerSink);
}

QString LogRecorder::text() const {
    const std::scoped_lock lock(m_mutex);
    return m_text;
}

QByteArray standardErrorOf(const std::function<void()> &job) {
    // Text buffered before the job must still reach the old target; likewise, the flush after the
    // job must come before the descriptor is switched back.
    std::fflush(stderr);
    QTemporaryFile file;
    if (!file.open())
        throw std::runtime_error("no file for standard error");
    const int kept = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    job();
    std::fflush(stderr);
    ::dup2(kept, STDERR_FILENO);
    ::close(kept);
    file.seek(0);
    return file.readAll();
}

} // namespace qh::test
