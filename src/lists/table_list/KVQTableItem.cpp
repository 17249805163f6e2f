/*
 * Builds the rows of a list and, for rows with a picture, fetches it by URL into the row itself.
 * All such rows share one HTTP client, whose serializer turns replies into images.
 */
#include "lists/table_list/KVQTableItem.h"

#include "foundation/strings/Strings.h"
#include "navigation/routes/LFURLIntent.h"
#include "platform/Log.h"
#include "sync/http/KVQBaseHttpClient.h"
#include "sync/http/ResponseSerializer.h"

namespace qh {

KVQTableItem::KVQTableItem(MaybeText text, std::shared_ptr<LFURLIntent> intent, Value userInfo)
    : text(std::move(text)), intent(std::move(intent)), userInfo(std::move(userInfo)) {}

KVQTableItem::~KVQTableItem() = default;

KVQSubtitleTableItem::KVQSubtitleTableItem(MaybeText text, MaybeText subtitle, const MaybeText &url)
    : KVQTableItem(std::move(text), url ? std::make_shared<LFURLIntent>(url) : nullptr), subtitle(std::move(subtitle)) {
}

KVQBaseHttpClient &KVQTableImageItem::imageClient() {
    // Made on the first call and kept for the life of the process, so no destructor runs at exit.
    static auto &client = *[] {
        auto *images = new KVQBaseHttpClient(QString());
        images->responseSerializer = KVQImageResponseSerializer();
        return images;
    }();
    return client;
}

void KVQTableImageItem::setAssetFileName(const MaybeText &url) {
    // Empty text counts as no URL: it clears the name and fetches nothing, but leaves the present
    // picture in place.
    m_assetFileName = lf_hasText(url) ? url : std::nullopt;
    if (!m_assetFileName)
        return;
    imageClient().get(*url, {}, guarded(this, [this, url](const HttpReply &reply) {
        if (reply.error) {
            logError("Error Setting Asset Image: %@", reply.error->description());
            return;
        }
        // A reply that is no picture changes nothing.
        const QImage *fetched = reply.object.unbox<QImage>();
        // The URL may have changed during the fetch. If A was set and then B, the reply for A no
        // longer matches and is dropped, whichever arrives last.
        if (fetched && !fetched->isNull() && url == m_assetFileName)
            image = Image(*fetched);
    }));
}

} // namespace qh
