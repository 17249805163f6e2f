#pragma once

#include <QtGlobal>

#include <random>

namespace qh::test {

/// How long the fault tests go on. CI runs a short round; QUILLHAVEN_FAULT_KILLS (for each task),
/// QUILLHAVEN_FAULT_INPUTS (for each kind of input) and QUILLHAVEN_FAULT_STEPS make a long one, and
/// QUILLHAVEN_FAULT_SEED repeats one. Every test prints the seed that it used.
struct Rounds {
    static int kills() { return setting("QUILLHAVEN_FAULT_KILLS", 3); }
    static int inputs() { return setting("QUILLHAVEN_FAULT_INPUTS", 100); }
    static int steps() { return setting("QUILLHAVEN_FAULT_STEPS", 150); }
    static unsigned seed() {
        static const unsigned seed = qEnvironmentVariableIsSet("QUILLHAVEN_FAULT_SEED")
                                         ? unsigned(qEnvironmentVariableIntValue("QUILLHAVEN_FAULT_SEED"))
                                         : std::random_device()();
        return seed;
    }

private:
    static int setting(const char *name, int fallback) {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        return ok && value > 0 ? value : fallback;
    }
};

} // namespace qh::test
