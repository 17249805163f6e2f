#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

/// \file
/// All that the script plugin and its users know of each other. The plugin links none of our libraries, so that the
/// engine is loaded by the first script rather than at every start.

namespace qh {

/// A value inside an engine: objects and functions stay there, and plain data comes out through `toVariant`. Used
/// on the thread of its engine only, and not after the engine is gone.
class ScriptValue {
public:
    virtual ~ScriptValue() = default;

    virtual bool isUndefined() const = 0;
    virtual bool isCallable() const = 0;
    /// Whether this is an error, such as one that a script threw.
    virtual bool isError() const = 0;
    /// As the script would write it in a text, an error as its name and message.
    virtual QString toText() const = 0;
    /// Undefined when there is no such property, or this is no object.
    virtual std::unique_ptr<ScriptValue> property(const QString &name) const = 0;
    virtual void setProperty(const QString &name, const ScriptValue &value) = 0;
    /// The result of calling this function, or what it threw; undefined when this is no function.
    virtual std::unique_ptr<ScriptValue> call(const std::vector<const ScriptValue *> &arguments) const = 0;
    /// The same with `this` being the instance, as for a method.
    virtual std::unique_ptr<ScriptValue> callOn(const ScriptValue &instance,
                                                const std::vector<const ScriptValue *> &arguments) const = 0;
    /// Texts, booleans, whole numbers as `int` and others as `double`; lists and maps down to `depth` levels of
    /// objects, without their undefined members. Anything else, and any object below that depth, is an invalid
    /// variant.
    virtual QVariant toVariant(int depth) const = 0;
};

/// One script engine: its own global object, and nothing of the app's but what is handed in.
class ScriptEngine {
public:
    /// The name of the plugin's one exported function, of type `ScriptEngine *()`, which makes a new engine.
    static constexpr char kEntryPoint[] = "quillhavenScriptEngine";

    /// A new engine, on any thread, which it is then bound to. The plugin is loaded by the first call. Null, and a
    /// log line, when it cannot be loaded.
    static std::unique_ptr<ScriptEngine> create();

    virtual ~ScriptEngine() = default;

    /// The value of the program's last expression; an uncaught error is kept until `clearError`.
    virtual std::unique_ptr<ScriptValue> evaluate(const QString &program) = 0;
    virtual std::unique_ptr<ScriptValue> globalObject() = 0;
    /// Plain data, lists and maps made into script values. An invalid variant is undefined.
    virtual std::unique_ptr<ScriptValue> newValue(const QVariant &data) = 0;

    /// May be called from any thread: a script that runs is stopped, and so is any later one until it is cleared.
    virtual void setInterrupted(bool interrupted) = 0;
    virtual bool isInterrupted() const = 0;
    virtual void clearError() = 0;
};

} // namespace qh
