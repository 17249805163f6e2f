#pragma once

#include <QLocale>

#include <optional>

namespace qh {

/// Port: the languages that the keyboard can type. The composer takes text only in a language among the active ones,
/// so a keyboard whose language is not set up cannot slip text past it. The desktop's keyboard has one: the language
/// of its input method.
struct InputLanguages {
    virtual ~InputLanguages() = default;
    /// What the keyboard types now; nothing when no keyboard says.
    virtual std::optional<QLocale::Language> currentLanguage();
    virtual QList<QLocale::Language> activeLanguages();
};

} // namespace qh
