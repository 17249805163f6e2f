#pragma once

#include <QtGlobal>

#include <optional>

namespace qh::test {

/// How long the fault tests go on. CI runs a short round; QUILLHAVEN_FAULT_KILLS (for each task),
/// QUILLHAVEN_FAULT_INPUTS (for each kind of input) and QUILLHAVEN_FAULT_STEPS make a long one, and
/// QUILLHAVEN_FAULT_SEED repeats one. Every test prints the seed that it used, and any seed that one printed replays.
/// A setting that is not a number in range ends the test program rather than run another round than the one asked.
struct Rounds {
    static int kills() { return count("QUILLHAVEN_FAULT_KILLS", 3); }
    static int inputs() { return count("QUILLHAVEN_FAULT_INPUTS", 100); }
    static int steps() { return count("QUILLHAVEN_FAULT_STEPS", 150); }
    /// Random changes of a few fields at once, for each route of the odd-answer tests; none unless set.
    static int oddAnswers() { return count("QUILLHAVEN_ODD_ROUNDS", 0); }
    static quint64 seed();

    /// A whole number from 0 to 2^64 - 1, in decimal.
    static std::optional<quint64> numberFrom(const QByteArray &text);

private:
    static int count(const char *name, int fallback);
};

} // namespace qh::test
