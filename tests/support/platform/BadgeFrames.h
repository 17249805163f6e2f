#pragma once

#include "platform/codes/CodeReader.h"

namespace qh::test {

/// A camera frame of 1280 × 720 that shows codes on a badge: grey, lit unevenly and noisy, as a camera sees it.
/// The codes are drawn by the reader's own writer.
struct BadgeFrame {
    enum class Look { Straight, Blurred, Turned };

    struct Code {
        CodeSymbology symbology;
        QString text;
    };

    /// One code in the middle, or several side by side.
    static QImage make(const QList<Code> &codes, Look look = Look::Straight);
    static QImage make(CodeSymbology symbology, const QString &text, Look look = Look::Straight) {
        return make({{symbology, text}}, look);
    }
};

} // namespace qh::test
