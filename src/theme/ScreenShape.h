/*
 * Treats a phone as 16x9 unless its screen class is Phone35Inch; tablets never count.
 */
#pragma once

#include "platform/Device.h"

namespace qh {

inline bool is16x9AspectRatioPhone() {
    return Device::isPhone() && Device::screenClass() != ScreenClass::Phone35Inch;
}

} // namespace qh
