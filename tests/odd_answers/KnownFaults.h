#pragma once

#include <QStringList>

namespace qh::test {

/// Changes that a reader does not yet bear, each as "<reader> <field>: <kind>", or "<reader> *: <kind>" for every
/// field. A run lists them as left out; QUILLHAVEN_ODD_KNOWN=1 runs them as well.
// clang-format off
inline const QStringList kKnownFaults = {
};
// clang-format on

} // namespace qh::test
