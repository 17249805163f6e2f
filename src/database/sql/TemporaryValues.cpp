#include "database/sql/TemporaryValues.h"

#include "database/KVQDatabase.h"

namespace qh {

namespace {

// Lists live nested on the thread that holds the connection, so a list's depth tells it a table that no other live
// list uses. The tables stay, emptied, so that the statements cached for them stay valid and their number bounded.
thread_local int liveLists = 0;

} // namespace

TemporaryValues::TemporaryValues(KVQDatabase &db, const Value::Array &values)
    : m_db(db), m_table(u"temp.qh_values_"_s + QString::number(liveLists++)) {
    if (!m_db.executeUpdate(u"CREATE TEMP TABLE IF NOT EXISTS %1 (value)"_s.arg(m_table.mid(5))) ||
        !m_db.executeUpdate(u"DELETE FROM %1"_s.arg(m_table)))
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
    m_db.executeUpdate(u"DELETE FROM %1"_s.arg(m_table));
    --liveLists;
}

QString TemporaryValues::selection() const {
    return u"SELECT value FROM %1"_s.arg(m_table);
}

} // namespace qh
