/*
 * Runs the theme fetch as a background operation that finishes on success and failure alike,
 * without regard to the result and without being tied to the picture downloads.
 */
#include "theme/KVQThemeSyncOperation.h"

#include "theme/KVQThemeEngine.h"
#include "theme/KVQThemeHttpClient.h"

namespace qh {

KVQThemeSyncOperation::KVQThemeSyncOperation() : KVQBackgroundOperation(u"Theme Sync Operation"_s) {}

BackgroundOperations KVQThemeSyncOperation::operations() {
    return {std::make_shared<KVQThemeSyncOperation>()};
}

void KVQThemeSyncOperation::execute() {
    KVQThemeEngine::sharedInstance().httpClient().fetchThemeJsonWithCompletion(
        [finish = finisher()](bool) { finish(); });
}

} // namespace qh
