/*
 * Chooses the account drawer's row and its arrow from the device kind and a feature flag that both
 * methods read, so title and arrow change together.
 */
#include "events/directory/KVQMyAccountModel.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Device.h"

namespace qh {

QStringList KVQMyAccountModel::rowTitles() {
    if (Device::isTablet())
        return {};
    return {KVQFeatureFlags::enableLoginUpdate() ? QuillhavenStrings::AllEventsButtonTitle()
                                                 : QuillhavenStrings::EventsTitle()};
}

bool KVQMyAccountModel::rowsShowArrow() {
    return KVQFeatureFlags::enableLoginUpdate();
}

} // namespace qh
