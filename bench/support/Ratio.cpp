/*
 * Times a subject against a baseline with Google Benchmark and prints the ratio of their medians.
 * reportRatio alternates the two, so that a slow spell of the machine is likely to touch both. For
 * each sample timeOf registers one workload, runs it and clears the registry, while TimeCollector
 * keeps the result instead of printing it. Environment surrounds all this: it prepares the process
 * before the application exists and lets the workers finish before it goes.
 */
#include "Ratio.h"

#include "platform/Dispatch.h"
#include "platform/Home.h"
#include "platform/Log.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

namespace qh::bench {
namespace {

// An odd number, so that the median is a middle sample: the third of five.
constexpr int kRounds = 5;

struct TimeCollector : benchmark::BenchmarkReporter {
    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override {
        const Run &run = runs.front();
        if (run.error_occurred)
            error = run.error_message;
        else
            time = run.GetAdjustedRealTime();
    }
    std::optional<double> time;
    // Stands as the reason when no run is reported at all.
    std::string error = "it did not run";
};

/// The time of one iteration, or why there is none.
std::variant<double, std::string> timeOf(const Workload &workload, Timing timing) {
    benchmark::internal::Benchmark *benchmark = benchmark::RegisterBenchmark("workload", workload)->MinTime(0.3);
    if (timing == Timing::Manual)
        benchmark->UseManualTime();
    else
        benchmark->UseRealTime();
    TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // Without this the next call would run this workload again beside its own.
    benchmark::ClearRegisteredBenchmarks();
    if (collector.time)
        return *collector.time;
    return collector.error;
}

} // namespace

// The count comes by reference because QApplication keeps referring to it for as long as it lives.
// The platform is set first, since the application reads it when it is made.
Environment::Environment(int &argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Home::setPath(m_home.path());
    setLogLevel(LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    m_application = std::make_unique<QApplication>(argc, argv);
}

Environment::~Environment() {
    // A worker may still be keeping what the benchmark brought, or wait for the main thread to answer it. The wait
    // lasts while they move on, however busy the machine is.
    QElapsedTimer standingStill;
    standingStill.start();
    // Each pass waits up to 100 ms and then handles events, which answers a worker that waits for
    // this thread. The minute runs from the last finished job seen, not from the start.
    for (qint64 finished = finishedWorkerJobs(); !waitForWorkers(std::chrono::milliseconds(100));) {
        QCoreApplication::processEvents();
        if (const qint64 now = finishedWorkerJobs(); now != finished) {
            finished = now;
            standingStill.restart();
        } else if (standingStill.elapsed() > 60'000) {
            std::fprintf(stderr, "The workers stood still for a minute at the end.\n");
            // _Exit need not flush open streams, so they are flushed by hand here.
            std::fflush(nullptr);
            std::_Exit(EXIT_FAILURE);
        }
    }
}

// True says only that both workloads were measured. The limit is printed beside the ratio and not
// compared with it here.
bool reportRatio(const char *name, double limit, const Workload &subject, const Workload &baseline,
                 Timing subjectTiming) {
    std::vector<double> subjectTimes, baselineTimes;
    const auto add = [&](std::vector<double> &times, const Workload &workload, Timing timing, const char *which) {
        const auto time = timeOf(workload, timing);
        if (const auto *error = std::get_if<std::string>(&time)) {
            std::fprintf(stderr, "%s: the %s failed: %s\n", name, which, error->c_str());
            return false;
        }
        times.push_back(std::get<double>(time));
        return true;
    };
    for (int round = 0; round < kRounds; ++round) {
        if (!add(subjectTimes, subject, subjectTiming, "subject") ||
            !add(baselineTimes, baseline, Timing::Real, "baseline"))
            return false;
    }
    printRatio(name, median(subjectTimes) / median(baselineTimes), limit);
    return true;
}

void printRatio(const char *name, double ratio, double limit) {
    std::printf("%s %.2f %g\n", name, ratio, limit);
    std::fflush(stdout);
}

double median(std::vector<double> samples) {
    std::ranges::sort(samples);
    // An even count gives the upper of the two middle samples, the third of four; an empty list
    // makes at() throw.
    return samples.at(samples.size() / 2);
}

} // namespace qh::bench
