/*
 * Fetches the first page of the directory, hands its event records to the caller and keeps the
 * reply's links and hidden-events flag for the getters.
 */
#include "events/directory/LFEventDirectoryHttpClient.h"

#include "foundation/strings/Strings.h"
#include "platform/Log.h"
#include "sync/http/KVQWebServiceClientHelper.h"

namespace qh {

LFEventDirectoryHttpClient::LFEventDirectoryHttpClient()
    : LFBaseHTTPSessionManager(KVQWebServiceClientHelper::eventDirectoryBaseUrl()) {}

QString LFEventDirectoryHttpClient::eventDirectoryPath() {
    return KVQWebServiceClientHelper::eventDirectoryPath() + u"?window=surrounding"_s;
}

void LFEventDirectoryHttpClient::fetchFirstPageOfEventsWithCompletion(Completion completion) {
    // Comes before the cancelling, so that a reply already on its way finds its guard ended and
    // cannot reach the old completion.
    m_lifetime.reset();
    operationQueue().cancelAllOperations();
    get(eventDirectoryPath(), {},
        guarded(m_lifetime, [this, completion = std::move(completion)](const HttpReply &reply) {
            const bool isListing = !reply.error && reply.object.isObject();
            // Parsing happens before the completion is entered, so the getters already reflect
            // this reply there. A reply that is no object gives an empty list and leaves them
            // unchanged.
            completion(isListing ? parseEventsFromResponse(reply.object) : Value::Array(), reply.error);
        }));
}

Value::Array LFEventDirectoryHttpClient::parseEventsFromResponse(const Value &response) {
    m_hasHiddenEvents = response["has_hidden"].toBool();
    if (const Value next = response["links"]["next"]; lf_isStringWithNonNullText(next))
        m_nextLink = next.asText();
    if (const Value previous = response["links"]["prev"]; lf_isStringWithNonNullText(previous))
        m_previousLink = previous.asText();
    logDebug("===== Fetching The new event directory endpoint %@ =====", absoluteUrl(eventDirectoryPath()));
    return response["events"].toArray();
}

} // namespace qh
