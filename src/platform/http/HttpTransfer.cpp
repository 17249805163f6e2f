/*
 * Carries one request to a server and gathers the reply in memory or in a file. `start` posts
 * `begin` to the network thread, where the exchange's events then drive `State`: arriving bytes go
 * through `readBody`, which takes the head once, opens the output, decodes and stores. `end`
 * settles the error from what was read, what the stack reports and what is missing, and `complete`
 * hands over the result. A null `exchange` marks a transfer that is not under way, so late events
 * are ignored. `cancel` posts to the same thread, which is why `State` has no lock.
 */
#include "platform/http/HttpTransfer.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/http/ContentDecoder.h"
#include "platform/http/NetworkEngine.h"
#include "platform/http/NetworkThread.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <arpa/inet.h>

#include <cstring>

namespace qh {
namespace {

constexpr int kNoContent = 204;
constexpr int kPartialContent = 206;
constexpr int kNotModified = 304;

/// The network stack reports failing statuses as errors too; for us those are whole replies.
std::optional<UrlErrorCode> transferErrorOf(NetworkFailure failure, bool hasResponse) {
    switch (failure) {
    case NetworkFailure::None:
        return std::nullopt;
    case NetworkFailure::Cancelled:
        return kUrlErrorCancelled;
    case NetworkFailure::TimedOut:
        return kUrlErrorTimedOut;
    case NetworkFailure::HostNotFound:
        return Reachability::isOnline() ? kUrlErrorCannotFindHost : kUrlErrorNotConnectedToInternet;
    case NetworkFailure::ConnectionRefused:
        return Reachability::isOnline() ? kUrlErrorCannotConnectToHost : kUrlErrorNotConnectedToInternet;
    case NetworkFailure::ConnectionClosed:
        return kUrlErrorNetworkConnectionLost;
    case NetworkFailure::NetworkUnavailable:
        return hasResponse ? kUrlErrorNetworkConnectionLost : kUrlErrorNotConnectedToInternet;
    case NetworkFailure::InsecureConnection:
        return kUrlErrorSecureConnectionFailed;
    case NetworkFailure::TooManyRedirects:
        return kUrlErrorTooManyRedirects;
    case NetworkFailure::UnsupportedProtocol:
        return kUrlErrorUnsupportedUrl;
    case NetworkFailure::ProtocolFailure:
        return kUrlErrorBadServerResponse;
    case NetworkFailure::AuthenticationRequired:
        return hasResponse ? std::nullopt : std::optional(kUrlErrorUserCancelledAuthentication);
    case NetworkFailure::Other:
        break;
    }
    return hasResponse ? std::nullopt : std::optional(kUrlErrorUnknown);
}

/// When the network engine cannot be loaded, nothing can be sent.
Error noNetworkEngine() {
    return Error{kUrlErrorDomain, kUrlErrorUnknown, u"The app's network library could not be loaded."_s, {}};
}

std::optional<UrlErrorCode> reasonNotToSend(const QUrl &url) {
    // An address without a scheme can be valid to QUrl, and then ends here as unsupported rather
    // than as malformed. Airplane mode is asked last, so that a bad address is named as such
    // offline too.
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
    // These replies end with the head even when they announce a "Content-Length", so `shortfall`
    // must not miss bytes in them.
    return request.method != u"HEAD" && status >= 200 && status != kNoContent && status != kNotModified;
}

NetworkExchangeRequest outgoingOf(const HttpRequest &request) {
    NetworkExchangeRequest outgoing{.method = request.method.toLatin1(),
                                    .url = request.url,
                                    .body = request.body,
                                    .followsRedirects = request.followsRedirects,
                                    .isSingleUse = !request.mayBeResent()};
    // Set by us, so that the network stack asks for no coding of its own choosing, and leaves the decoding to us.
    if (!request.headers.value(u"Accept-Encoding"_s))
        outgoing.headers.append({"Accept-Encoding", ContentDecoder::acceptedEncodings().toLatin1()});
    // Line breaks in a value become spaces, since a bare one would end the field and begin
    // another.
    for (const auto &[name, value] : request.headers)
        outgoing.headers.append({name.toLatin1(), value.toUtf8().replace('\r', ' ').replace('\n', ' ')});
    return outgoing;
}

std::optional<HttpResponse> responseOf(const NetworkExchange &exchange) {
    const NetworkResponseHead head = exchange.head();
    if (head.statusCode == 0)
        return std::nullopt;
    HttpResponse response{head.statusCode, {}, head.url};
    for (const auto &[name, value] : head.headers)
        response.headers.set(QString::fromLatin1(name), QString::fromUtf8(value));
    return response;
}

} // namespace

/// Lives on the network thread, held by its exchange's events.
struct HttpTransfer::State : std::enable_shared_from_this<State> {
    HttpRequest request;
    Options options;
    HttpResult result;
    /// Until it has finished; the engine deletes it after.
    NetworkExchange *exchange = nullptr;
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
        NetworkConnections *connections = NetworkThread::shared().connections();
        if (!connections) {
            result.error = noNetworkEngine();
            complete();
            return;
        }
        idleTimer = new QTimer;
        // A plain `this` is enough here and in the first two events, because the last event owns
        // the state until the engine deletes the exchange with its events, and `end` stops the
        // timer before that.
        QObject::connect(idleTimer, &QTimer::timeout, [this] { abort(kUrlErrorTimedOut); });
        // The stack may report more of an exchange that has ended.
        NetworkExchange::Events events{
            [this] {
                if (exchange)
                    idleTimer->start();
            },
            [this] {
                if (!exchange)
                    return;
                idleTimer->start();
                if (const auto failure = readBody())
                    abort(*failure);
            },
            [self = shared_from_this()] { self->end(); },
        };
        exchange = connections->start(outgoingOf(request), std::move(events));
        idleTimer->start(std::chrono::round<std::chrono::milliseconds>(request.timeout));
    }

    void abort(UrlErrorCode code) {
        if (!exchange)
            return;
        // Set before the abort, which may call `finished` and so `end` at once: `end` keeps an
        // error that is already there, so a time-out is not reported as a cancellation. The call
        // of `end` below then finds no exchange and returns.
        result.error = urlError(code);
        exchange->abort();
        end();
    }

    std::optional<UrlErrorCode> readBody() {
        if (!exchange || result.error)
            return std::nullopt;
        // Taken with the first bytes of the body, since the heads of redirects pass by before.
        if (!result.response) {
            result.response = responseOf(*exchange);
            // Must come before `openOutput`, which adds the size of a continued file to it.
            result.bytesExpected = result.response ? result.response->expectedContentLength() : std::nullopt;
            if (const auto failure = openOutput())
                return failure;
            if (result.response && options.head)
                options.head(*result.response);
            if (result.response) {
                decoder = std::make_unique<ContentDecoder>(
                    result.response->headers.value(u"Content-Encoding"_s).value_or(QString()));
                if (!decoder->isSupported())
                    return kUrlErrorCannotDecodeContentData;
            }
        }
        const QByteArray chunk = exchange->readAvailable();
        if (chunk.isEmpty() || !result.response)
            return std::nullopt;
        bytesReceived += chunk.size();
        // Counts the coded bytes, as "Content-Length" does, so progress compares like with like
        // and can differ from the size of the decoded body.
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
        // The body of a failed reply stays in memory, so an error page does not overwrite what an
        // earlier transfer saved.
        if (options.outputPath.isEmpty() || !result.response || !result.response->isSuccess())
            return std::nullopt;
        const QFileInfo output(options.outputPath);
        const bool continues = result.response->statusCode == kPartialContent;
        const QString range = result.response->headers.value(u"Content-Range"_s).value_or(QString());
        // A file of 1000 bytes takes only a range that starts with "bytes 1000-"; another start
        // would leave a gap or repeat bytes.
        if (continues && !range.startsWith(u"bytes %1-"_s.arg(output.size())))
            return kUrlErrorBadServerResponse;
        // With 1000 bytes in the file and a 206 that announces 500, the counts begin at 1000 of
        // 1500.
        result.bytesRead = continues ? output.size() : 0;
        if (result.bytesExpected)
            *result.bytesExpected += result.bytesRead;

        file = std::make_unique<QFile>(options.outputPath);
        // Without `Append`, `WriteOnly` empties an existing file. Unbuffered, a full disk shows in
        // the count of the very `write` that it hits.
        const auto mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
        if (makeFolder(output.absolutePath()) || !file->open(continues ? mode | QIODevice::Append : mode))
            return kUrlErrorCannotWriteToFile;
        return std::nullopt;
    }

    void end() {
        if (!exchange)
            return;
        // Takes what is left, and the head too when no piece of a body ever came, so that an empty
        // reply still gets its response and its file.
        auto failure = readBody();
        const NetworkFailure stackFailure = exchange->failure();
        // The first cause found wins: our own reading, then the stack, then missing bytes. Without
        // a response this names an error for every failure but `None`, so the next check may read
        // the response.
        if (!failure)
            failure = transferErrorOf(stackFailure, result.response.has_value());
        // A body that the stack could not read comes as this error with a good status.
        if (!failure && stackFailure != NetworkFailure::None && result.response->isSuccess())
            failure = kUrlErrorCannotDecodeContentData;
        if (!failure)
            failure = shortfall();
        if (failure && !result.error)
            result.error = urlError(*failure);

        // Cleared before `completion` runs, so that `abort` or a late event finds the transfer
        // ended.
        exchange = nullptr;
        idleTimer->stop();
        // Not deleted at once, since this may run within its time-out.
        std::exchange(idleTimer, nullptr)->deleteLater();
        file.reset();
        complete();
    }

    /// The network stack now and then takes a connection that closes in the middle of a body for the body's end.
    std::optional<UrlErrorCode> shortfall() const {
        if (!result.response || !hasBody(request, *result.response))
            return std::nullopt;
        // Asked of the head again, because `result.bytesExpected` may include an earlier part of
        // the file. When 1000 bytes are announced and 600 came, the connection was lost; without a
        // length, only the decoder can tell that a coded body broke off.
        const std::optional<qint64> announced = result.response->expectedContentLength();
        if (announced && bytesReceived < *announced)
            return kUrlErrorNetworkConnectionLost;
        if (decoder && !decoder->isComplete())
            return kUrlErrorCannotDecodeContentData;
        return std::nullopt;
    }

    void complete() {
        // Emptying `options` first makes a second call do nothing, and lets go of what the
        // callbacks hold.
        if (const auto completion = std::exchange(options, {}).completion)
            completion(std::move(result));
    }
};

HttpTransfer HttpTransfer::start(HttpRequest request, Options options) {
    const auto state = std::make_shared<State>();
    state->request = std::move(request);
    state->options = std::move(options);
    // Refused once the network thread has shut down; `completion` then runs on the calling thread,
    // before `start` returns.
    if (!NetworkThread::shared().post([state] { state->begin(); })) {
        state->result.error = urlError(kUrlErrorCancelled);
        state->complete();
    }
    return HttpTransfer(state);
}

void HttpTransfer::cancel() const {
    // Queued behind `begin`, so a cancellation right after `start` still finds the exchange. The
    // weak pointer leaves a finished transfer free to go.
    NetworkThread::shared().post([weakState = m_state] {
        if (const auto state = weakState.lock())
            state->abort(kUrlErrorCancelled);
    });
}

HttpRequest continuationOf(HttpRequest request, const QString &outputPath, const MaybeText &etag) {
    // A file of 1000 bytes asks for "bytes=1000-", and a missing one, whose size is 0, for
    // everything. An absent `etag` removes "If-Range".
    request.headers.set(u"Range"_s, u"bytes=%1-"_s.arg(QFileInfo(outputPath).size()));
    request.headers.set(u"If-Range"_s, etag);
    // The file holds inflated bytes, so the range must count those.
    request.headers.set(u"Accept-Encoding"_s, u"identity"_s);
    return request;
}

bool isLoopbackHost(const QString &host) {
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    // Without a zone, which names no other machine.
    const QByteArray address = host.section(u'%', 0, 0).toLatin1();
    // `inet_aton` may take an address that is followed by a blank and other text, so blanks are
    // refused first.
    if (address.isEmpty() || std::ranges::any_of(address, [](char c) { return c <= ' '; }))
        return false;
    // As the system reads addresses, so that "127.1" counts as well as "127.0.0.1".
    in_addr ipv4{};
    if (inet_aton(address.constData(), &ipv4) != 0)
        return (ntohl(ipv4.s_addr) >> 24) == 127;
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, address.constData(), &ipv6) != 1)
        return false;
    static constexpr unsigned char kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(ipv6.s6_addr, kMappedPrefix, sizeof kMappedPrefix) == 0)
        return ipv6.s6_addr[12] == 127;
    return IN6_IS_ADDR_LOOPBACK(&ipv6);
}

} // namespace qh
