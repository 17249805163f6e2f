#pragma once

#include "polling/model/TXPJson.h"

#include <memory>
#include <vector>

namespace qh {

class TXPRecord;
using TXPRecordPtr = std::shared_ptr<const TXPRecord>;

/// How one field of a record is read and written.
enum class TXPFieldKind {
    Plain,
    Uuid,
    Date,
    /// An array of records; anything else gives an empty list.
    List,
    /// The same, kept as an unordered set.
    Set,
    /// A record; a missing key builds one from nothing, only null leaves it absent.
    Nested,
    /// A nested record whose class follows its "name".
    ChoiceStyle,
    /// A nested record, read only when present and not null.
    Optional,
};

struct TXPRecordClass;

struct TXPFieldSpec {
    const char *key;
    TXPFieldKind kind = TXPFieldKind::Plain;
    const TXPRecordClass *element = nullptr;
    /// Where the field is written when that differs from where it is read.
    const char *writtenKey = nullptr;
    /// What `initWithValues` sets when the key is missing or null.
    std::optional<TXPJson> defaultValue = std::nullopt;
};

/// A record class described once: reading, writing and lookup derive from the table.
struct TXPRecordClass {
    const char *name;
    std::vector<TXPFieldSpec> fields;
};

/// One record of the module's models, built from parsed JSON by its class's table.
class TXPRecord {
public:
    static TXPRecordPtr initWithValues(const TXPRecordClass &type, const TXPJson &values);
    const TXPRecordClass &recordClass() const { return *m_class; }

    /// The present fields under their keys.
    TXPJson swgJSONValue() const;

    /// Null when absent.
    const TXPJson *plain(const char *key) const;
    MaybeText text(const char *key) const;
    /// A number read as an integer; 0 when absent.
    qint64 integer(const char *key) const;
    std::optional<QUuid> uuid(const char *key) const;
    std::optional<QDateTime> date(const char *key) const;
    /// Empty when absent.
    const std::vector<TXPRecordPtr> &records(const char *key) const;
    TXPRecordPtr nested(const char *key) const;

private:
    struct Field {
        bool isPresent = false;
        TXPJson plain{};
        std::optional<QUuid> uuid{};
        std::optional<QDateTime> date{};
        std::vector<TXPRecordPtr> records{};
        TXPRecordPtr nested{};
    };

    const Field *field(const char *key) const;

    const TXPRecordClass *m_class = nullptr;
    std::vector<Field> m_fields;
};

} // namespace qh
