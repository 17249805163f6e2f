/*
 * Shortcuts into the shared navigator: the `KVQ` functions all go through `KVQOpenUrl`, which
 * answers null for a missing address without troubling the navigator.
 */
#include "navigation/routes/Routes.h"

#include "navigation/KVQNavigator.h"

namespace qh {

void reportOpened(const OpenCompletion &completion, bool opened) {
    if (completion)
        completion(opened);
}

ViewControllerPtr KVQOpenUrl(const MaybeText &url) {
    return url ? KVQNavigator::sharedInstance().open(*url) : nullptr;
}

void KVQShowUserAccount() {
    KVQOpenUrl(KVURLUserEdit + u"/?url=account"_s);
}

void KVQShowUserProfile() {
    KVQOpenUrl(KVURLUserEdit + u"/?url=profile"_s);
}

} // namespace qh
