#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Home.h"
#include "platform/WebEngineEnvironment.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#pragma weak __lsan_do_leak_check
#define QUILLHAVEN_CAN_CHECK_LEAKS
#endif

namespace {

/// The app has shared instances, so every test needs a process of its own. ctest starts one a test; when the program
/// is started by hand with several, this does the same.
class ProcessPerTest : public testing::EmptyTestEventListener {
public:
    explicit ProcessPerTest(QTemporaryDir &home) : m_home(home) {}

private:
    void OnTestProgramStart(const testing::UnitTest &program) override {
        if (program.test_to_run_count() < 2)
            return;
        int failed = 0;
        for (int i = 0; i < program.total_test_suite_count(); ++i) {
            const testing::TestSuite &suite = *program.GetTestSuite(i);
            for (int j = 0; j < suite.total_test_count(); ++j)
                failed += suite.GetTestInfo(j)->should_run() && !passesAlone(*suite.GetTestInfo(j));
        }
        std::printf("%d passed, %d failed\n", program.test_to_run_count() - failed, failed);
        std::fflush(stdout);
        m_home.remove();
        std::_Exit(failed ? EXIT_FAILURE : EXIT_SUCCESS);
    }

    static bool passesAlone(const testing::TestInfo &test) {
        const QString filter = QString("--gtest_filter=%1.%2").arg(test.test_suite_name(), test.name());
        return QProcess::execute(QCoreApplication::applicationFilePath(), {filter}) == 0;
    }

    QTemporaryDir &m_home;
};

/// The web engine's helpers can outlive a process that ends abruptly, and would hold its output open.
void endDescendants(qint64 process) {
    const QDir threads(QString("/proc/%1/task").arg(process));
    for (const QString &thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(threads.filePath(thread + "/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QString &child : QString(children.readAll()).split(' ', Qt::SkipEmptyParts)) {
            endDescendants(child.toInt());
            if (child.toInt() > 0)
                kill(child.toInt(), SIGKILL);
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    qh::Home::setPath(home.path());
    // The machine's own zone never decides a result; a test that needs another sets it.
    qh::Clock::setDeviceZone(QTimeZone::utc());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qh::prepareWebEngineEnvironment();
    const QApplication application(argc, argv);

    testing::UnitTest::GetInstance()->listeners().Append(new ProcessPerTest(home));
    const int result = RUN_ALL_TESTS();

    // Workers may be waiting for an event loop that no longer turns, so the process ends without tearing down.
    qh::waitForWorkers(std::chrono::milliseconds(200));
    home.remove();
    std::fflush(nullptr);
#ifdef QUILLHAVEN_CAN_CHECK_LEAKS
    if (__lsan_do_leak_check)
        __lsan_do_leak_check();
#endif
    endDescendants(QCoreApplication::applicationPid());
    std::_Exit(result);
}
