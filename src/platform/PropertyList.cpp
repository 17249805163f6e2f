/*
 * Converts between Value trees and libplist node trees, calling itself for the contents of arrays
 * and dictionaries. When reading, the root node owns the whole tree, and its contents are copied
 * into Values before it is freed. When writing, each new node passes to its container, so freeing
 * the root frees them all, and the tree is then printed as XML.
 */
#include "platform/PropertyList.h"

#include "platform/Files.h"

#include <plist/plist.h>

#include <cstdlib>

namespace qh {
namespace {

/// Property lists count dates from the start of 2001.
constexpr qint64 kEpochInUnixSeconds = 978'307'200;

using Node = std::unique_ptr<void, decltype(&plist_free)>;
using Allocation = std::unique_ptr<void, decltype(&std::free)>;

// Declared ahead because membersOf() and valueOf() call each other.
Value valueOf(plist_t node);

template <class T>
T scalarOf(plist_t node, void (*get)(plist_t, T *)) {
    // Starts as zero or null, so a getter that stores nothing still gives a defined result.
    T scalar{};
    get(node, &scalar);
    return scalar;
}

Value::Object membersOf(plist_t node) {
    Value::Object members;
    const Allocation cursor(scalarOf(node, plist_dict_new_iter), std::free);
    for (;;) {
        char *key = nullptr;
        plist_t member = nullptr;
        plist_dict_next_item(node, cursor.get(), &key, &member);
        // The key is a copy that the caller must free, whereas the member still belongs to the
        // dictionary. At the end both are null, and freeing a null key does nothing.
        const Allocation ownedKey(key, std::free);
        if (!member)
            return members;
        members.insert(QString::fromUtf8(key), valueOf(member));
    }
}

Value valueOf(plist_t node) {
    std::uint64_t length = 0;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN:
        return scalarOf(node, plist_get_bool_val) != 0;
    case PLIST_UINT:
        // Values from 2^63 up turn negative. This mirrors the cast in newNode(), which makes 2^64
        // - 1 of -1; here that becomes -1 again.
        return static_cast<qint64>(scalarOf(node, plist_get_uint_val));
    case PLIST_REAL:
        return scalarOf(node, plist_get_real_val);
    case PLIST_STRING: {
        // The pointer belongs to the node, and fromUtf8() copies from it before the tree is freed.
        const char *text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_DATA: {
        const char *bytes = plist_get_data_ptr(node, &length);
        return QByteArray(bytes, qsizetype(length));
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Fractions are cut to whole milliseconds, so 1500 microseconds add 1. A date of 0 seconds
        // is midnight UTC on 1 January 2001.
        return QDateTime::fromSecsSinceEpoch(kEpochInUnixSeconds + seconds, Qt::UTC).addMSecs(microseconds / 1000);
    }
    case PLIST_ARRAY: {
        Value::Array elements;
        for (std::uint32_t index = 0; index < plist_array_get_size(node); ++index)
            elements.append(valueOf(plist_array_get_item(node, index)));
        return elements;
    }
    case PLIST_DICT:
        return membersOf(node);
    default:
        // Node types without a counterpart, such as a UID, become a null Value.
        return {};
    }
}

/// The caller owns the node. Null for a value that has no such form.
plist_t newNode(const Value &value) {
    switch (value.type()) {
    case Value::Type::Bool:
        return plist_new_bool(value.toBool());
    case Value::Type::Integer:
        return plist_new_uint(static_cast<std::uint64_t>(value.toInteger()));
    case Value::Type::Real:
        return plist_new_real(value.toReal());
    case Value::Type::Text:
        return plist_new_string(value.toText().toUtf8().constData());
    case Value::Type::Bytes:
        return plist_new_data(value.asBytes()->constData(), std::uint64_t(value.asBytes()->size()));
    case Value::Type::Date: {
        const qint64 seconds = value.asDate()->toSecsSinceEpoch() - kEpochInUnixSeconds;
        // Clamped before narrowing, because a plain cast would wrap. Dates outside roughly 1932 to
        // 2069 end up at the nearer limit, and fractions of a second are not written.
        return plist_new_date(std::int32_t(std::clamp<qint64>(seconds, INT32_MIN, INT32_MAX)), 0);
    }
    case Value::Type::Array: {
        plist_t array = plist_new_array();
        for (const Value &element : value.toArray()) {
            // The array takes over the node, so it is not freed here. An element without a form is
            // skipped and later ones move up: 1, null, 2 is stored as 1, 2.
            if (plist_t node = newNode(element))
                plist_array_append_item(array, node);
        }
        return array;
    }
    case Value::Type::Object: {
        plist_t dictionary = plist_new_dict();
        const Value::Object members = value.toObject();
        for (const auto &[key, member] : members.asKeyValueRange()) {
            // A member without a form is left out together with its key.
            if (plist_t node = newNode(member))
                plist_dict_set_item(dictionary, key.toUtf8().constData(), node);
        }
        return dictionary;
    }
    case Value::Type::Null:
    case Value::Type::Boxed:
        break;
    }
    return nullptr;
}

} // namespace

std::optional<Value> parsePropertyList(const QByteArray &data, MaybeError *error) {
    // Must start as null, since a root that is still null after the call is the sign of failure.
    plist_t root = nullptr;
    plist_from_memory(data.constData(), std::uint32_t(data.size()), &root);
    if (!root) {
        if (error)
            *error = Error{kPropertyListErrorDomain, kPropertyListErrorUnreadable,
                           u"The data is not in the format of a property list."_s};
        return std::nullopt;
    }
    // The temporary owner lives until the end of the full expression, so the tree is freed only
    // after valueOf() has copied it.
    return valueOf(Node(root, plist_free).get());
}

QByteArray propertyListData(const Value &value) {
    const Node root(newNode(value), plist_free);
    // Null and boxed values have no node and give empty data.
    if (!root)
        return {};
    char *xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    // libplist allocates the text; it is freed on return, after the QByteArray has made its copy.
    const Allocation ownedXml(xml, std::free);
    return QByteArray(xml, length);
}

std::optional<Value> readPropertyList(const QString &path) {
    const auto data = readFile(path);
    if (!data)
        return std::nullopt;
    // No error is passed on, so callers get the same nullopt for a file that cannot be read and
    // for one that is malformed.
    return parsePropertyList(*data);
}

MaybeError writePropertyList(const QString &path, const Value &value) {
    return writeFileAtomically(path, propertyListData(value));
}

} // namespace qh
