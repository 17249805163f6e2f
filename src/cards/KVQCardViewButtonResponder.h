#pragma once

#include "database/LFEntity.h"
#include "foundation/IndexPath.h"

namespace qh {

class KVQCardTableViewController;
class KVQCardViewButton;

/// What a tap on a card's footer does. Main thread only.
struct KVQCardViewButtonResponder {
    static void respondToPressedButton(KVQCardViewButton &button, IndexPath indexPath,
                                       KVQCardTableViewController &controller);
};

/// Queues the sign-in alert. After signing in, the user is back on the record's page.
void askToLogInForEntity(const LFEntity &entity);
/// The place of a record, which may be the record itself.
MaybeText locationOidOfEntity(const LFEntity &entity);

} // namespace qh
