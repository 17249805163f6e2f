#include "database/sql/TemporaryValues.h"

#include "database/KVQDatabase.h"

namespace qh {

namespace {

/// The first of the names "qh_values_0", "qh_values_1", … that no live list of this connection holds: a list's table
/// lives as long as the list, so lists nest, and the names, with the statements cached for them, stay few.
QString freeTableName(KVQDatabase &db) {
    for (int number = 0;; ++number) {
        const QString name = u"qh_values_"_s + QString::number(number);
        if (db.countForQuery(u"SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND name = :name"_s,
                             {{u"name"_s, name}}) == 0)
            return name;
    }
}

} // namespace

TemporaryValues::TemporaryValues(KVQDatabase &db, const Value::Array &values)
    : m_db(db), m_table(u"temp."_s + freeTableName(db)) {
    if (!m_db.executeUpdate(u"CREATE TEMP TABLE %1 (value)"_s.arg(m_table.mid(5))))
        return;
    const QString insert = u"INSERT INTO %1 (value) VALUES (:value)"_s.arg(m_table);
    for (const Value &value : values) {
        if (!m_db.executeUpdate(insert, {{u"value"_s, value}}))
            return;
    }
    m_valid = true;
}

TemporaryValues::TemporaryValues(KVQDatabase &db, const QStringList &values)
    : TemporaryValues(db, [&values] {
          Value::Array array;
          array.reserve(values.size());
          for (const QString &value : values)
              array.append(Value(value));
          return array;
      }()) {}

TemporaryValues::~TemporaryValues() {
    m_db.executeUpdate(u"DROP TABLE IF EXISTS %1"_s.arg(m_table));
}

QString TemporaryValues::selection() const {
    return u"SELECT value FROM %1"_s.arg(m_table);
}

} // namespace qh
