#pragma once

#include <QString>

namespace qh {

/// The reason phrase of an HTTP status code, the same in every language.
QString stringWithResultCode(int code);

} // namespace qh
