#include "lists/table_list/KVQTableItem.h"

#include "foundation/strings/Strings.h"
#include "navigation/routes/LFURLIntent.h"
#include "platform/Log.h"
#include "theme/images/ImageLoading.h"

namespace qh {

KVQTableItem::KVQTableItem(MaybeText text, std::shared_ptr<LFURLIntent> intent, Value userInfo)
    : text(std::move(text)), intent(std::move(intent)), userInfo(std::move(userInfo)) {}

KVQTableItem::~KVQTableItem() = default;

KVQSubtitleTableItem::KVQSubtitleTableItem(MaybeText text, MaybeText subtitle, const MaybeText &url)
    : KVQTableItem(std::move(text), url ? std::make_shared<LFURLIntent>(url) : nullptr), subtitle(std::move(subtitle)) {
}

void KVQTableImageItem::setAssetFileName(const MaybeText &url) {
    m_assetFileName = lf_hasText(url) ? url : std::nullopt;
    if (!m_assetFileName)
        return;
    lf_imageWithURL(url, guarded(this, [this, url](const Image &fetched) {
                        if (!fetched)
                            logError("Error Setting Asset Image: %@", text);
                        else if (url == m_assetFileName)
                            image = fetched;
                    }));
}

} // namespace qh
