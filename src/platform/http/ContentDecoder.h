#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace qh {

/// Turns a body that came in a "Content-Encoding" back into its bytes, piece by piece as it arrives.
class ContentDecoder {
public:
    /// The codings that requests ask for.
    static QString acceptedEncodings();

    /// For the reply's "Content-Encoding": none, "identity", "gzip" or "deflate".
    explicit ContentDecoder(const QString &encoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    /// False for a coding that it does not know.
    bool isSupported() const { return m_isSupported; }
    /// The next decoded bytes; absent once the coded bytes are damaged.
    std::optional<QByteArray> decode(const QByteArray &piece);
    /// Whether the bytes so far make a whole coded body.
    bool isComplete() const;

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_isSupported = true;
};

} // namespace qh
