#pragma once

#include "polling/model/TXPSurvey.h"

#include <memory>

namespace qh {

/// Checks a typed text answer.
class TXPTextValidator {
public:
    virtual ~TXPTextValidator() = default;
    /// False for none.
    virtual bool isValidAnswer(const MaybeText &text) const = 0;
};

/// Ten decimal digits, once "(", ")", "-" and blanks are removed.
class PhoneSubtypeDelegate final : public TXPTextValidator {
public:
    bool isValidAnswer(const MaybeText &text) const override;
};

class EmailSubtypeDelegate final : public TXPTextValidator {
public:
    bool isValidAnswer(const MaybeText &text) const override;
};

struct TXPUtils {
    /// The validator of a choice's validation type, or none.
    static std::unique_ptr<TXPTextValidator> subtypeDelegate(const TXPChoice &choice);
};

/// Measures and cuts answer texts in the units that people see.
struct TXPStringUtils {
    /// Unicode code points.
    static qsizetype unicodeLength(const MaybeText &text);
    /// The text cut after `length` composed character sequences; at least one is kept.
    static QString unicodeString(const QString &text, qsizetype length);
    /// The text cut to at most `length` code points, after a whole composed character sequence.
    static QString unicodePrefix(const QString &text, qsizetype length);
};

} // namespace qh
