/*
 * Answers on plain sockets: the constructor listens before it starts the thread that runs `serve`,
 * and the destructor ends that thread by shutting the listening socket down. Connections are
 * handled one at a time, so the holding time of one also delays the next.
 */
#include "support/platform/RawServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qh::test {

RawServer::RawServer(QByteArray answer, std::chrono::milliseconds holding)
    : m_answer(std::move(answer)), m_holding(holding) {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof address;
    // Port 0 lets the system choose a port; `getsockname` then reads the chosen one into
    // `address`.
    if (bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(m_socket, SOMAXCONN) != 0 ||
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("No loopback port to listen on");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
    // Wakes the accepting thread.
    shutdown(m_socket, SHUT_RDWR);
    m_thread.join();
    close(m_socket);
}

QString RawServer::url() const {
    return QString("http://127.0.0.1:%1/").arg(m_port);
}

void RawServer::serve() {
    for (int connection; (connection = accept(m_socket, nullptr, nullptr)) >= 0; close(connection)) {
        QByteArray head;
        char buffer[4096];
        // Stops at the blank line that ends the head, or when the client closes; a body is not
        // waited for.
        for (ssize_t count; !head.contains("\r\n\r\n") && (count = read(connection, buffer, sizeof buffer)) > 0;)
            head.append(buffer, count);
        ++m_requests;
        // The client may be gone already.
        if (!m_answer.isEmpty())
            send(connection, m_answer.constData(), size_t(m_answer.size()), MSG_NOSIGNAL);
        std::this_thread::sleep_for(m_holding);
    }
}

} // namespace qh::test
