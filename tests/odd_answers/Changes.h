#pragma once

#include "platform/Value.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

namespace qh::test {

inline const QString kWholeAnswer = u"whole answer"_s;
inline const QString kDateHeader = u"Date header"_s;
/// The kind of change that fills a list with 10,000 rows.
inline const QString kManyRows = u"10,000 rows"_s;

/// One field of a real answer changed one way, or the whole answer replaced.
struct Change {
    QString where; ///< The field, such as "aggregate.bookmarks[0].oid", "answer" for the top, or `kWholeAnswer`.
    QString kind;  ///< Such as "null", "missing" or "far ahead".
    /// The answer's body as the services send it, or absent for the real one. For a change of fields, the body made of
    /// the answer that the changes were taken from.
    std::optional<QByteArray> body;
    int status = 200;
    /// Refuses only this request to the route, counted from 1, with `status`; the others are answered as ever.
    std::optional<int> refusedPage;
    /// The real answer, as the services give it then, with this Date header.
    std::optional<QDateTime> date;
    /// For a change of fields: makes the body of any later real answer, so that the odd answer carries what the
    /// services hold when it is sent.
    std::function<QByteArray(const Value &)> edit = {};

    QString name() const { return where + u": "_s + kind; }
};

/// Where an answer came from: the address that it answered, and any part of the path of its route. A link in the
/// answer to a page of the route is also tried as a link to that same page.
struct Origin {
    QString address;
    QString path;
};

/// Every change of one field at a time: each member of each object, and of a list its first element (a list's elements
/// are read alike) and the list itself, changed by each kind that fits its value; each list also comes one level down,
/// wrapped in an object or inside a list, and as 10,000 copies of its first element. Then the top level of the other
/// kind, the whole answer as `{}`, refused with 404 and with 403, and dated far ahead and far behind; a route of
/// several pages also has its second page refused so.
QList<Change> changesOf(const Value &answer, bool paged = false, const Origin &origin = {});

/// A few changes at once, picked by `below`, which answers a number from 0 up to its argument.
Change randomChange(const Value &answer, const std::function<int(int)> &below, const Origin &origin = {});

/// The changes known to fail today, each as "<route> <where>: <kind>", "<route> *: <kind>" for every field, or a
/// beginning followed by "*" for every change whose name begins so. They are
/// left out of a run and listed, unless QUILLHAVEN_ODD_KNOWN is set, when they run too. QUILLHAVEN_ODD_SKIP names a
/// file of more, a line each, to leave out while mending.
bool isKnownFault(const QString &route, const Change &change);
bool runsKnownFaults();

} // namespace qh::test
