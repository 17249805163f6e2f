#pragma once

#include "platform/Value.h"

#include <random>

namespace qh::test {

/// Damages well-formed inputs in seeded, repeatable ways: it changes types, drops and adds members, writes hostile
/// texts, and flips, cuts and repeats bytes. Hostile texts that name a path end in `marker()`, so that a test can
/// look for files of that name where none may be.
class Mutator {
public:
    explicit Mutator(quint64 seed) : m_random(seed), m_marker(u"qh-escaped-%1"_s.arg(seed)) {}

    const QString &marker() const { return m_marker; }

    /// A few changes somewhere in the tree.
    Value mutate(const Value &value);
    /// JSON of a mutated value, or of the value with its bytes damaged.
    QByteArray mutateJson(const Value &value);
    /// Flips, cuts, repeats or inserts bytes.
    QByteArray mutateBytes(QByteArray bytes);
    /// Changes a route's parts, its escapes and its parameters.
    QString mutateRoute(const QString &route);
    QString hostileText();

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    template <class List>
    const auto &pick(const List &list) {
        return list[below(int(std::size(list)))];
    }

private:
    Value randomValue(int depth);
    Value mutateNode(const Value &value, int depth);

    std::mt19937_64 m_random;
    QString m_marker;
};

/// The files named like the marker in the folders above the home, in the working folder and in the temporary one.
QStringList escapedFiles(const QString &marker);

} // namespace qh::test
