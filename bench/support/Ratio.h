#pragma once

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace qh::bench {

/// An offscreen application in a temporary home. Make one first in `main`: it is the last to go, and it lets the
/// workers end what the benchmark began before the application and the program's shared instances are torn down.
class Environment {
public:
    Environment(int &argc, char **argv);
    ~Environment();
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    QTemporaryDir m_home;
    std::unique_ptr<QApplication> m_application;
};

/// The body of a Google Benchmark: `for (auto _ : state) { ... }`.
using Workload = std::function<void(benchmark::State &)>;

/// How a workload's iterations are timed: by the clock around them, or by the workload itself, which then gives each
/// iteration's time with `state.SetIterationTime(seconds)`.
enum class Timing { Real, Manual };

/// Times both workloads in alternating rounds and prints the ratio of their medians; the baseline by the clock around
/// it. When a workload fails (`state.SkipWithError`), it prints that to the error stream instead, and answers false.
bool reportRatio(const char *name, double limit, const Workload &subject, const Workload &baseline,
                 Timing subjectTiming = Timing::Real);
void printRatio(const char *name, double ratio, double limit);
double median(std::vector<double> samples);

} // namespace qh::bench
