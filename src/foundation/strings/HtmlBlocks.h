#pragma once

#include <QStringList>

namespace qh {

/// The plain texts of the innermost block elements of an HTML fragment, in order.
/// A fragment that is not well-formed XML comes back whole, as the only element.
QStringList extractStrings(const QString &html);

/// The text of any HTML fragment as a reader sees it, a paragraph a line. It loads nothing that the fragment names.
QString plainTextOfHtml(const QString &html);

} // namespace qh
