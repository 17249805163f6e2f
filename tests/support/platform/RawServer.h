#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace qh::test {

/// A server below HTTP, for replies that no library would send. It reads each request's head, writes the same bytes
/// back, holds the connection a while and closes it. With no bytes, it drops each connection before it answers.
class RawServer {
public:
    explicit RawServer(QByteArray answer = {}, std::chrono::milliseconds holding = {});
    ~RawServer();

    /// "http://127.0.0.1:port/".
    QString url() const;
    int requests() const { return m_requests; }

private:
    void serve();

    QByteArray m_answer;
    std::chrono::milliseconds m_holding;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<int> m_requests = 0;
    std::thread m_thread;
};

} // namespace qh::test
