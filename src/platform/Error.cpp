#include "platform/Error.h"

#include "platform/Format.h"

namespace qh {

QString Error::localizedDescription() const {
    return message.isEmpty() ? formatText("The operation could not be completed. (%@ error %d.)", domain, code)
                             : message;
}

QString Error::description() const {
    return formatText("Error Domain=%@ Code=%d \"%@\"", domain, code, localizedDescription());
}

} // namespace qh
