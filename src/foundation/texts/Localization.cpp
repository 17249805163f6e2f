#include "foundation/texts/Localization.h"

namespace qh {

QString localizedString(const QString &key, const QString &english) {
    return english.isEmpty() ? key : english;
}

} // namespace qh
