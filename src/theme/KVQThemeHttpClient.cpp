/*
 * Fetches the theme's text for the selected event and passes the outcome to the delegate before
 * calling back. The engine also sends its picture downloads through this client, so replies are
 * kept as raw bytes and decoded by whoever asked.
 */
#include "theme/KVQThemeHttpClient.h"

#include "platform/Log.h"
#include "sync/http/KVQWebServiceClientHelper.h"

namespace qh {

KVQThemeHttpClient::KVQThemeHttpClient(KVQThemeHttpClientDelegate &delegate)
    : KVQBaseHttpClient(QString()), m_delegate(delegate) {
    requestSerializer.timeout = 8s;
    responseSerializer = ResponseSerializer::data();
}

void KVQThemeHttpClient::fetchThemeJsonWithCompletion(std::function<void(bool)> completion) {
    const MaybeText url = KVQWebServiceClientHelper::themeSyncUrl();
    // The event is noted when the request starts and compared when the reply comes. If it has
    // changed, a good reply reaches no delegate method and the completion gets false.
    const MaybeText eventOid = KVQWebServiceClientHelper::eventOid();
    get(url.value_or(QString()), {}, [&delegate = m_delegate, eventOid, completion](const HttpReply &reply) {
        // A late reply must not dress, nor be stored in, the event that was opened meanwhile.
        const bool isWanted = KVQWebServiceClientHelper::eventOid() == eventOid;
        if (reply.error) {
            logError("Failure to fetch theme JSON from %@", reply.request.url);
            delegate.httpClientDidFailFetchingJson();
        } else if (isWanted) {
            delegate.httpClientDidFetchThemeJson(QString::fromUtf8(reply.body));
        }
        if (completion)
            completion(!reply.error && isWanted);
    });
}

} // namespace qh
