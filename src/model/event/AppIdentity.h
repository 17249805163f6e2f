#pragma once

#include "platform/Text.h"

namespace qh {

/// The oid of the organiser's app that this build belongs to.
MaybeText appOid();

/// The application's own URL scheme in lower case, with "://".
MaybeText appUrlScheme();

} // namespace qh
