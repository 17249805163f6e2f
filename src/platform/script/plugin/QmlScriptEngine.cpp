/*
 * Runs scripts on Qt's JavaScript engine behind the ScriptEngine and ScriptValue interfaces.
 * Programs, the global object and converted data all leave Engine wrapped in a HeldValue, which
 * callers read, change and call without seeing Qt's own type. Data enters the engine through
 * valueOf and comes back out through variantOf.
 */
#include "platform/script/ScriptEngine.h"

#include <QJSEngine>
#include <QJSValueIterator>
#include <private/qv4engine_p.h>

#include <atomic>

namespace qh {
namespace {

class HeldValue final : public ScriptValue {
public:
    explicit HeldValue(QJSValue value) : m_value(std::move(value)) {}

    // The cast is unchecked, so a value passed as an argument, instance or property must itself be
    // a HeldValue.
    static const QJSValue &of(const ScriptValue &value) { return static_cast<const HeldValue &>(value).m_value; }

    bool isUndefined() const override { return m_value.isUndefined(); }
    bool isCallable() const override { return m_value.isCallable(); }
    bool isError() const override { return m_value.isError(); }
    QString toText() const override { return m_value.toString(); }

    std::unique_ptr<ScriptValue> property(const QString &name) const override {
        return std::make_unique<HeldValue>(m_value.property(name));
    }

    void setProperty(const QString &name, const ScriptValue &value) override { m_value.setProperty(name, of(value)); }

    // What the script throws becomes the result. isError holds when that is an Error object;
    // `throw 5` gives the plain number 5.
    std::unique_ptr<ScriptValue> call(const std::vector<const ScriptValue *> &arguments) const override {
        return std::make_unique<HeldValue>(m_value.call(valuesOf(arguments)));
    }

    std::unique_ptr<ScriptValue> callOn(const ScriptValue &instance,
                                        const std::vector<const ScriptValue *> &arguments) const override {
        return std::make_unique<HeldValue>(m_value.callWithInstance(of(instance), valuesOf(arguments)));
    }

    QVariant toVariant(int depth) const override { return variantOf(m_value, depth); }

private:
    static QJSValueList valuesOf(const std::vector<const ScriptValue *> &arguments) {
        QJSValueList values;
        for (const ScriptValue *argument : arguments)
            values.append(of(*argument));
        return values;
    }

    // Each level of nesting uses up one of `depth`, which also ends the walk on objects that refer
    // to themselves. With depth 1, {a: 1, b: {c: 2}} keeps a as 1 while b becomes an invalid
    // QVariant.
    static QVariant variantOf(const QJSValue &value, int depth) {
        if (value.isString())
            return value.toString();
        if (value.isBool())
            return value.toBool();
        // 3.0 becomes the int 3. 2.5 stays a double, and so does 4294967296, since it doesn't
        // survive the conversion to int.
        if (value.isNumber())
            return value.toNumber() == value.toInt() ? QVariant(value.toInt()) : QVariant(value.toNumber());
        if (!value.isObject() || depth == 0)
            return {};

        QVariantList elements;
        QVariantMap members;
        for (QJSValueIterator member(value); member.next();) {
            const QJSValue content = member.value();
            // Undefined entries are left out, so later array elements move up: [1, undefined, 3]
            // gives a list of two.
            if (content.isUndefined())
                continue;
            // The iterator also visits an array's own "length", which is not an element.
            if (!value.isArray())
                members.insert(member.name(), variantOf(content, depth - 1));
            else if (member.name() != u"length")
                elements.append(variantOf(content, depth - 1));
        }
        return value.isArray() ? QVariant(elements) : QVariant(members);
    }

    QJSValue m_value;
};

class Engine final : public ScriptEngine {
public:
    std::unique_ptr<ScriptValue> evaluate(const QString &program) override {
        return std::make_unique<HeldValue>(m_engine.evaluate(program));
    }

    std::unique_ptr<ScriptValue> globalObject() override {
        return std::make_unique<HeldValue>(m_engine.globalObject());
    }

    std::unique_ptr<ScriptValue> newValue(const QVariant &data) override {
        return std::make_unique<HeldValue>(valueOf(data));
    }

    void setInterrupted(bool interrupted) override {
        // The engine looks for its interruption in loops only, so a recursion that catches its own stack's overflow
        // and calls on from there would never end. A stack that is full to every call makes each such catch end at
        // once, and the unwinding meets the interruption.
        QV4::ExecutionEngine &engine = *m_engine.handle();
        // The store is atomic because the limit may change from another thread while a script is
        // running.
        std::atomic_ref(engine.jsStackLimit).store(interrupted ? engine.jsStackBase : m_stackLimit);
        m_engine.setInterrupted(interrupted);
    }
    bool isInterrupted() const override { return m_engine.isInterrupted(); }

    void clearError() override {
        if (m_engine.hasError())
            m_engine.catchError();
    }

private:
    // Maps and lists are converted member by member at any depth. An invalid QVariant becomes
    // undefined.
    QJSValue valueOf(const QVariant &data) {
        switch (data.typeId()) {
        case QMetaType::UnknownType:
            return {};
        case QMetaType::QVariantMap: {
            QJSValue object = m_engine.newObject();
            for (const auto &[name, member] : data.toMap().asKeyValueRange())
                object.setProperty(name, valueOf(member));
            return object;
        }
        case QMetaType::QVariantList: {
            const QVariantList elements = data.toList();
            QJSValue array = m_engine.newArray(quint32(elements.size()));
            for (qsizetype index = 0; index < elements.size(); ++index)
                array.setProperty(quint32(index), valueOf(elements[index]));
            return array;
        }
        default:
            return m_engine.toScriptValue(data);
        }
    }

    QJSEngine m_engine;
    // The engine's normal limit, put back when an interruption is lifted. It must stay declared
    // after m_engine, which its initializer reads.
    QV4::Value *const m_stackLimit = m_engine.handle()->jsStackLimit;
};

} // namespace
} // namespace qh

// C linkage keeps the exported name unmangled, so it can be looked up by name. The caller owns the
// engine.
extern "C" Q_DECL_EXPORT qh::ScriptEngine *quillhavenScriptEngine() {
    return new qh::Engine;
}
