#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <optional>

/// \file
/// How the app and the workflow host speak over their socket: each message is one JSON object, after its length in
/// four bytes, least significant first. The host answers each request with one message.

namespace qh::txp_messages {

/// The name of the host program, beside the app's own.
inline constexpr char kHostProgram[] = "quillhaven-workflow";
/// The host's exit status when an allocation failed.
inline constexpr int kOutOfMemoryStatus = 3;
/// No message of the host is larger; a longer one is the script's doing and ends it.
inline constexpr qsizetype kLargestMessage = qsizetype(16) << 20;

/// The host's first message, once its engine is made.
inline constexpr char kReady[] = "ready";
/// A request to evaluate "script" and make the workflow for "survey", a JSON text.
inline constexpr char kStart[] = "start";
/// A request for the path of "answers", a JSON text; the answer holds "path", the question ids.
inline constexpr char kPath[] = "path";
/// A request to tell whether "script" defines the workflow; the answer holds "valid".
inline constexpr char kValidate[] = "validate";
/// In every answer: what to log: what the script threw, as an object that holds the error's text under "exception",
/// and the lines that it logged, as texts.
inline constexpr char kLogs[] = "logs";
inline constexpr char kException[] = "exception";

inline QByteArray framed(const QJsonObject &message) {
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray frame(4, Qt::Uninitialized);
    qToLittleEndian(quint32(body.size()), frame.data());
    return frame + body;
}

/// The length that the buffer's next message announces, once its four bytes are there.
inline std::optional<qsizetype> announcedLength(const QByteArray &buffer) {
    if (buffer.size() < 4)
        return std::nullopt;
    return qsizetype(qFromLittleEndian<quint32>(buffer.constData()));
}

/// Takes one whole message off the front of the buffer, if it holds one. A message that is no JSON object is empty.
inline std::optional<QJsonObject> takeMessage(QByteArray &buffer) {
    const std::optional<qsizetype> length = announcedLength(buffer);
    if (!length || buffer.size() < 4 + *length)
        return std::nullopt;
    const QJsonObject message = QJsonDocument::fromJson(buffer.mid(4, *length)).object();
    buffer.remove(0, 4 + *length);
    return message;
}

} // namespace qh::txp_messages
