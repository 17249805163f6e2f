#include "Ratio.h"

#include "platform/Home.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace qh::bench {
namespace {

constexpr int kRounds = 5;

struct TimeCollector : benchmark::BenchmarkReporter {
    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override { time = runs.front().GetAdjustedRealTime(); }
    double time = 0;
};

double timeOf(const Workload &workload) {
    benchmark::RegisterBenchmark("workload", workload)->UseRealTime()->MinTime(0.3);
    TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::ClearRegisteredBenchmarks();
    return collector.time;
}

} // namespace

Environment::Environment(int &argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Home::setPath(m_home.path());
    setLogLevel(LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    m_application = std::make_unique<QApplication>(argc, argv);
}

void reportRatio(const char *name, double limit, const Workload &subject, const Workload &baseline) {
    std::vector<double> subjectTimes, baselineTimes;
    for (int round = 0; round < kRounds; ++round) {
        subjectTimes.push_back(timeOf(subject));
        baselineTimes.push_back(timeOf(baseline));
    }
    printRatio(name, median(subjectTimes) / median(baselineTimes), limit);
}

void printRatio(const char *name, double ratio, double limit) {
    std::printf("%s %.2f %g\n", name, ratio, limit);
    std::fflush(stdout);
}

double median(std::vector<double> samples) {
    std::ranges::sort(samples);
    return samples.at(samples.size() / 2);
}

} // namespace qh::bench
