/*
 * Inflates gzip and deflate bodies with zlib as their pieces arrive, and passes uncoded ones
 * through untouched. The constructor chooses by the coding's name: only a coded body gets a
 * `Stream`, which keeps the zlib state from one piece to the next, so pieces must come in order.
 * `decode` tries the stream as it stands, then at most once as raw deflate, and a failure that
 * this does not mend is final.
 */
#include "platform/http/ContentDecoder.h"

#include "platform/Text.h"

#include <zlib.h>

namespace qh {
namespace {

/// Finds a gzip or a zlib header by itself.
constexpr int kWrappedWindow = 32 + MAX_WBITS;
constexpr int kRawWindow = -MAX_WBITS;
constexpr qsizetype kPieceSize = 64 * 1024;

} // namespace

struct ContentDecoder::Stream {
    z_stream zlib{};
    bool isDeflate = false;
    bool hasOutput = false;
    bool hasEnded = false;
    bool isDamaged = false;

    explicit Stream(bool deflate) : isDeflate(deflate) { inflateInit2(&zlib, kWrappedWindow); }
    ~Stream() { inflateEnd(&zlib); }

    bool inflatePiece(const QByteArray &piece, QByteArray &output) {
        zlib.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
        zlib.avail_in = uInt(piece.size());
        while (zlib.avail_in > 0) {
            // A gzip body may hold several members one after another.
            if (hasEnded && inflateReset(&zlib) != Z_OK)
                return false;
            hasEnded = false;
            const qsizetype start = output.size();
            // Grown by a whole piece, then cut back by what zlib left unused: 1000 bytes of output
            // leave 64536 of 65536 free, and the array ends 1000 longer.
            output.resize(start + kPieceSize);
            zlib.next_out = reinterpret_cast<Bytef *>(output.data() + start);
            zlib.avail_out = uInt(kPieceSize);
            const int status = inflate(&zlib, Z_NO_FLUSH);
            output.resize(output.size() - zlib.avail_out);
            hasOutput = hasOutput || output.size() > start;
            if (status == Z_STREAM_END)
                hasEnded = true;
            else if (status != Z_OK && status != Z_BUF_ERROR)
                return false;
        }
        return true;
    }

    /// Some servers send "deflate" without its zlib wrapping.
    bool retryAsRawDeflate(const QByteArray &piece, QByteArray &output) {
        if (!isDeflate || hasOutput || zlib.total_in > uLong(piece.size()))
            return false;
        // Cleared so that a body is retried only once.
        isDeflate = false;
        inflateEnd(&zlib);
        zlib = {};
        inflateInit2(&zlib, kRawWindow);
        output.clear();
        return inflatePiece(piece, output);
    }
};

QString ContentDecoder::acceptedEncodings() {
    return u"gzip, deflate"_s;
}

ContentDecoder::ContentDecoder(const QString &encoding) {
    const QString coding = encoding.trimmed().toLower();
    // An unknown coding such as "br" gets no stream either, so `decode` would hand its bytes on as
    // they are; callers must ask `isSupported` first.
    if (coding == u"gzip" || coding == u"x-gzip" || coding == u"deflate")
        m_stream = std::make_unique<Stream>(coding == u"deflate");
    else
        m_isSupported = coding.isEmpty() || coding == u"identity";
}

ContentDecoder::~ContentDecoder() = default;

std::optional<QByteArray> ContentDecoder::decode(const QByteArray &piece) {
    if (!m_stream)
        return piece;
    if (m_stream->isDamaged)
        return std::nullopt;
    QByteArray output;
    if (!m_stream->inflatePiece(piece, output) && !m_stream->retryAsRawDeflate(piece, output)) {
        m_stream->isDamaged = true;
        return std::nullopt;
    }
    return output;
}

bool ContentDecoder::isComplete() const {
    // A stream that has taken in nothing counts as whole, so that an empty reply labelled gzip is
    // no error.
    return !m_stream || (m_stream->hasEnded && !m_stream->isDamaged) || m_stream->zlib.total_in == 0;
}

} // namespace qh
