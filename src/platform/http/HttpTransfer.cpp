#include "platform/http/HttpTransfer.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/http/ContentDecoder.h"
#include "platform/http/NetworkThread.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace qh {
namespace {

constexpr int kNoContent = 204;
constexpr int kPartialContent = 206;
constexpr int kNotModified = 304;

/// A body that can be read only once. Qt sends a request again, unasked, when its connection drops before the reply
/// has come, but it rewinds the body first, and when it cannot, fails the reply with `ContentReSendError` instead.
class BodyReadOnce : public QIODevice {
public:
    explicit BodyReadOnce(QByteArray bytes) : m_bytes(std::move(bytes)) { open(ReadOnly | Unbuffered); }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_position; }

protected:
    qint64 readData(char *data, qint64 maximum) override {
        const qint64 count = std::min(maximum, bytesAvailable());
        std::memcpy(data, m_bytes.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

/// Qt reports failing statuses as errors too; for us those are whole replies.
std::optional<UrlErrorCode> transferErrorOf(QNetworkReply::NetworkError error, bool hasResponse) {
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return kUrlErrorCancelled;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return kUrlErrorTimedOut;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return Reachability::isOnline() ? kUrlErrorCannotFindHost : kUrlErrorNotConnectedToInternet;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::UnknownProxyError:
        return Reachability::isOnline() ? kUrlErrorCannotConnectToHost : kUrlErrorNotConnectedToInternet;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ContentReSendError:
        return kUrlErrorNetworkConnectionLost;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return hasResponse ? kUrlErrorNetworkConnectionLost : kUrlErrorNotConnectedToInternet;
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return kUrlErrorSecureConnectionFailed;
    case QNetworkReply::TooManyRedirectsError:
        return kUrlErrorTooManyRedirects;
    case QNetworkReply::ProtocolUnknownError:
        return kUrlErrorUnsupportedUrl;
    case QNetworkReply::ProtocolFailure:
        return kUrlErrorBadServerResponse;
    case QNetworkReply::AuthenticationRequiredError:
        return hasResponse ? std::nullopt : std::optional(kUrlErrorUserCancelledAuthentication);
    default:
        return hasResponse ? std::nullopt : std::optional(kUrlErrorUnknown);
    }
}

std::optional<UrlErrorCode> reasonNotToSend(const QUrl &url) {
    if (url.isValid() && url.scheme() != u"http" && url.scheme() != u"https")
        return kUrlErrorUnsupportedUrl;
    if (!url.isValid() || url.host().isEmpty())
        return kUrlErrorBadUrl;
    if (Reachability::isInAirplaneMode())
        return kUrlErrorNotConnectedToInternet;
    return std::nullopt;
}

bool hasBody(const HttpRequest &request, const HttpResponse &response) {
    const int status = response.statusCode;
    return request.method != u"HEAD" && status >= 200 && status != kNoContent && status != kNotModified;
}

QNetworkReply *send(const HttpRequest &request) {
    QNetworkRequest outgoing{QUrl(request.url)};
    // Set by us, so that Qt asks for no coding of its own choosing, and leaves the decoding to us.
    if (!request.headers.value(u"Accept-Encoding"_s))
        outgoing.setRawHeader("Accept-Encoding", ContentDecoder::acceptedEncodings().toLatin1());
    for (const auto &[name, value] : request.headers)
        outgoing.setRawHeader(name.toLatin1(), value.toUtf8().replace('\r', ' ').replace('\n', ' '));
    outgoing.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    outgoing.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    outgoing.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, request.followsRedirects
                                                                        ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                        : QNetworkRequest::ManualRedirectPolicy);

    if (!request.mayBeResent()) {
        // On a connection of its own, since one that has been open a while may have been closed by the server, and
        // only a resend would get past that.
        QNetworkAccessManager *manager = NetworkThread::shared().newManager();
        auto *body = new BodyReadOnce(request.body);
        outgoing.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
        outgoing.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        QNetworkReply *reply = manager->sendCustomRequest(outgoing, request.method.toLatin1(), body);
        body->setParent(reply);
        QObject::connect(reply, &QObject::destroyed, manager, &QObject::deleteLater);
        return reply;
    }
    auto &manager = NetworkThread::shared().availableManager();
    if (request.method == u"GET")
        return manager.get(outgoing);
    if (request.method == u"HEAD")
        return manager.head(outgoing);
    if (request.method == u"POST" && request.headers.value(u"Content-Type"_s))
        return manager.post(outgoing, request.body);
    if (request.method == u"DELETE" && request.body.isEmpty())
        return manager.deleteResource(outgoing);
    return manager.sendCustomRequest(outgoing, request.method.toLatin1(), request.body);
}

std::optional<HttpResponse> responseOf(const QNetworkReply &reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        return std::nullopt;
    HttpResponse response{status, {}, reply.url().toString(QUrl::FullyEncoded)};
    for (const auto &[name, value] : reply.rawHeaderPairs())
        response.headers.set(QString::fromLatin1(name), QString::fromUtf8(value));
    return response;
}

} // namespace

/// Lives on the network thread, held by its reply's connections.
struct HttpTransfer::State : std::enable_shared_from_this<State> {
    HttpRequest request;
    Options options;
    HttpResult result;
    QNetworkReply *reply = nullptr;
    QTimer *idleTimer = nullptr;
    std::unique_ptr<QFile> file;
    std::unique_ptr<ContentDecoder> decoder;
    /// As they came, before decoding, in this transfer alone.
    qint64 bytesReceived = 0;

    void begin() {
        if (const auto reason = reasonNotToSend(QUrl(request.url))) {
            result.error = urlError(*reason);
            complete();
            return;
        }
        reply = send(request);
        idleTimer = new QTimer(reply);
        idleTimer->start(std::chrono::round<std::chrono::milliseconds>(request.timeout));

        QObject::connect(idleTimer, &QTimer::timeout, [this] { abort(kUrlErrorTimedOut); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, idleTimer, qOverload<>(&QTimer::start));
        QObject::connect(reply, &QNetworkReply::uploadProgress, idleTimer, qOverload<>(&QTimer::start));
        QObject::connect(reply, &QNetworkReply::readyRead, [this] {
            idleTimer->start();
            if (const auto failure = readBody())
                abort(*failure);
        });
        QObject::connect(reply, &QNetworkReply::finished, [self = shared_from_this()] { self->end(); });
    }

    void abort(UrlErrorCode code) {
        if (!reply)
            return;
        result.error = urlError(code);
        reply->abort();
        end();
    }

    std::optional<UrlErrorCode> readBody() {
        if (!reply || result.error)
            return std::nullopt;
        // Taken with the first bytes of the body, since the heads of redirects pass by before.
        if (!result.response) {
            result.response = responseOf(*reply);
            result.bytesExpected = result.response ? result.response->expectedContentLength() : std::nullopt;
            if (const auto failure = openOutput())
                return failure;
            if (result.response) {
                decoder = std::make_unique<ContentDecoder>(
                    result.response->headers.value(u"Content-Encoding"_s).value_or(QString()));
                if (!decoder->isSupported())
                    return kUrlErrorCannotDecodeContentData;
            }
        }
        const QByteArray chunk = reply->isOpen() ? reply->readAll() : QByteArray();
        if (chunk.isEmpty() || !result.response)
            return std::nullopt;
        bytesReceived += chunk.size();
        result.bytesRead += chunk.size();
        const std::optional<QByteArray> decoded = decoder->decode(chunk);
        if (!decoded)
            return kUrlErrorCannotDecodeContentData;
        if (!file)
            result.body += *decoded;
        else if (file->write(*decoded) != decoded->size())
            return kUrlErrorCannotWriteToFile;
        if (options.progress)
            options.progress(result.bytesRead, result.bytesExpected);
        return std::nullopt;
    }

    std::optional<UrlErrorCode> openOutput() {
        if (options.outputPath.isEmpty() || !result.response || !result.response->isSuccess())
            return std::nullopt;
        const QFileInfo output(options.outputPath);
        const bool continues = result.response->statusCode == kPartialContent;
        const QString range = result.response->headers.value(u"Content-Range"_s).value_or(QString());
        if (continues && !range.startsWith(u"bytes %1-"_s.arg(output.size())))
            return kUrlErrorBadServerResponse;
        result.bytesRead = continues ? output.size() : 0;
        if (result.bytesExpected)
            *result.bytesExpected += result.bytesRead;

        file = std::make_unique<QFile>(options.outputPath);
        const auto mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
        if (makeFolder(output.absolutePath()) || !file->open(continues ? mode | QIODevice::Append : mode))
            return kUrlErrorCannotWriteToFile;
        return std::nullopt;
    }

    void end() {
        if (!reply)
            return;
        auto failure = readBody();
        if (!failure)
            failure = transferErrorOf(reply->error(), result.response.has_value());
        // A body that Qt could not read comes as this error with a good status.
        if (!failure && reply->error() != QNetworkReply::NoError && result.response->isSuccess())
            failure = kUrlErrorCannotDecodeContentData;
        if (!failure)
            failure = shortfall();
        if (failure && !result.error)
            result.error = urlError(*failure);

        idleTimer->stop();
        std::exchange(reply, nullptr)->deleteLater();
        file.reset();
        complete();
    }

    /// Qt now and then takes a connection that closes in the middle of a body for the body's end.
    std::optional<UrlErrorCode> shortfall() const {
        if (!result.response || !hasBody(request, *result.response))
            return std::nullopt;
        const std::optional<qint64> announced = result.response->expectedContentLength();
        if (announced && bytesReceived < *announced)
            return kUrlErrorNetworkConnectionLost;
        if (decoder && !decoder->isComplete())
            return kUrlErrorCannotDecodeContentData;
        return std::nullopt;
    }

    void complete() {
        if (const auto completion = std::exchange(options, {}).completion)
            completion(std::move(result));
    }
};

HttpTransfer HttpTransfer::start(HttpRequest request, Options options) {
    const auto state = std::make_shared<State>();
    state->request = std::move(request);
    state->options = std::move(options);
    if (!NetworkThread::shared().post([state] { state->begin(); })) {
        state->result.error = urlError(kUrlErrorCancelled);
        state->complete();
    }
    return HttpTransfer(state);
}

void HttpTransfer::cancel() const {
    NetworkThread::shared().post([weakState = m_state] {
        if (const auto state = weakState.lock())
            state->abort(kUrlErrorCancelled);
    });
}

HttpRequest continuationOf(HttpRequest request, const QString &outputPath, const MaybeText &etag) {
    request.headers.set(u"Range"_s, u"bytes=%1-"_s.arg(QFileInfo(outputPath).size()));
    request.headers.set(u"If-Range"_s, etag);
    // The file holds inflated bytes, so the range must count those.
    request.headers.set(u"Accept-Encoding"_s, u"identity"_s);
    return request;
}

bool isLoopbackHost(const QString &host) {
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

} // namespace qh
