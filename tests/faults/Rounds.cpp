/*
 * Reads the fault tests' settings from the environment. An unset variable gives a fallback or a
 * random seed, while a set but unusable one goes through numberFrom() to refuse(), which ends the
 * program.
 */
#include "faults/Rounds.h"

#include <QByteArray>

#include <limits>
#include <random>

namespace qh::test {
namespace {

[[noreturn]] void refuse(const char *name, const QByteArray &value, const char *wanted) {
    qFatal("%s is \"%s\", and not %s", name, value.constData(), wanted);
}

} // namespace

quint64 Rounds::seed() {
    // Set once per process, so the seed that a test prints is the one its Mutator gets, even when
    // it is random.
    static const quint64 seed = [] {
        if (!qEnvironmentVariableIsSet("QUILLHAVEN_FAULT_SEED")) {
            std::random_device device;
            // random_device yields 32 bits at a time, so two draws fill the 64.
            return quint64(device()) << 32 | device();
        }
        const QByteArray text = qgetenv("QUILLHAVEN_FAULT_SEED");
        const std::optional<quint64> given = numberFrom(text);
        if (!given)
            refuse("QUILLHAVEN_FAULT_SEED", text, "a whole number from 0 to 18446744073709551615");
        return *given;
    }();
    return seed;
}

std::optional<quint64> Rounds::numberFrom(const QByteArray &text) {
    bool ok = false;
    const QByteArray digits = text.trimmed();
    // Qt would take a leading minus as a wrap-around.
    const quint64 value = digits.startsWith('-') ? 0 : digits.toULongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

int Rounds::count(const char *name, int fallback) {
    // The fallback skips the range check, which is how a default of 0 is possible although a 0
    // that is set is refused.
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    const QByteArray text = qgetenv(name);
    const std::optional<quint64> value = numberFrom(text);
    if (!value || *value == 0 || *value > quint64(std::numeric_limits<int>::max()))
        refuse(name, text, "a whole number from 1 to 2147483647");
    return int(*value);
}

} // namespace qh::test
