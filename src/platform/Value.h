#pragma once

#include "platform/Text.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>

#include <any>
#include <concepts>
#include <memory>
#include <optional>
#include <variant>

namespace qh {

/// The one variant type: database rows and parameters, JSON, property lists, user info and task outputs.
/// Null stands for SQL NULL and JSON null; a missing value is a missing key or an empty `std::optional`.
class Value {
public:
    using Array = QList<Value>;
    using Object = QMap<QString, Value>;
    enum class Type { Null, Bool, Integer, Real, Text, Bytes, Date, Array, Object, Boxed };

    Value();
    Value(std::nullptr_t);
    Value(const char *text);
    Value(QString text);
    Value(QByteArray bytes);
    Value(QDateTime date);
    Value(Array elements);
    Value(Object members);
    Value(const QStringList &texts);
    Value(double number);
    template <std::integral T>
    Value(T number) : Value(std::same_as<T, bool> ? Type::Bool : Type::Integer, static_cast<qint64>(number)) {}
    /// An absent value becomes null.
    template <class T>
    Value(const std::optional<T> &value) : Value(value ? Value(*value) : Value()) {}
    /// Boxes a shared object; read it back with `object<T>()` and the very same `T`. A null pointer becomes null.
    template <class T>
    Value(std::shared_ptr<T> object) : Value(object ? boxing(std::move(object)) : Value()) {}

    Value(const Value &other);
    Value(Value &&other) noexcept;
    Value &operator=(const Value &other);
    Value &operator=(Value &&other) noexcept;
    ~Value();

    /// Carries any C++ value through user info or a task chain. It has no SQL or JSON form.
    template <class T>
    static Value boxing(T value) {
        return fromBox(std::any(std::move(value)));
    }

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    /// Booleans count as numbers, as they do in the services' JSON.
    bool isNumber() const { return isBool() || type() == Type::Integer || type() == Type::Real; }
    bool isText() const { return type() == Type::Text; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // Strict readers: absent unless the value is of that kind. Numbers convert among themselves.
    MaybeText asText() const;
    std::optional<qint64> asInteger() const;
    std::optional<double> asReal() const;
    std::optional<bool> asBool() const;
    std::optional<QByteArray> asBytes() const;
    std::optional<QDateTime> asDate() const;
    std::optional<Array> asArray() const;
    std::optional<Object> asObject() const;

    // Lenient readers: texts and numbers convert into one another; anything else gives empty, 0 or false.
    QString toText() const;
    /// Of a text, its leading integer: "12.7" gives 12.
    qint64 toInteger() const;
    double toReal() const;
    /// Of a text, whether it starts with "y", "t" or a number other than 0.
    bool toBool() const;
    Array toArray() const;
    Object toObject() const;
    /// The texts among an array's elements.
    QStringList toTextList() const;

    /// The boxed `T`, or null when the value holds anything else.
    template <class T>
    const T *unbox() const {
        return std::any_cast<T>(box());
    }
    template <class T>
    std::shared_ptr<T> object() const {
        const auto *pointer = unbox<std::shared_ptr<T>>();
        return pointer ? *pointer : nullptr;
    }

    /// An object's member; null when it is missing or this is no object, so lookups chain.
    Value operator[](const QString &key) const;
    bool contains(const QString &key) const;

    /// A readable form for logs.
    QString description() const;

    /// Numbers compare by value across their kinds; boxes by identity.
    friend bool operator==(const Value &left, const Value &right);

private:
    using Box = std::shared_ptr<const std::any>;

    Value(Type type, qint64 number);
    static Value fromBox(std::any content);
    const std::any *box() const;

    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, QDateTime, Array, Object, Box> m_data;
};

} // namespace qh
