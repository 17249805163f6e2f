// Reloading the list of leads, as it does after every save, match or upload while it is open, must cost the main thread
// little more with 10,000 leads than with 100. Each reload follows the save of one lead, as in the app.

#include "features/leads/KVQLeadsListViewController.h"
#include "platform/Clock.h"
#include "support/Ratio.h"
#include "support/kit/ScreenTest.h"
#include "sync/leads/KVQLeadGatheringManager.h"

#include <cstdio>
#include <future>

using namespace qh;

namespace {

/// The list of its own submit URL's leads, on screen.
class LeadsScreen {
public:
    explicit LeadsScreen(int size)
        : m_submitUrl(u"http://127.0.0.1/leads/events/e/exhibitors/org-%1/leads"_s.arg(size)) {
        QList<std::shared_ptr<StoredObject>> leads;
        const QDateTime start = Clock::now();
        for (int index = 0; index < size; ++index) {
            auto lead = std::make_shared<Lead>();
            lead->oid = u"lead-%1-%2"_s.arg(size).arg(index);
            lead->rawData = u"northlight:user-a%1"_s.arg(index);
            lead->firstName = u"Visitor"_s;
            lead->lastName = QString::number(index);
            lead->company = u"Company %1"_s.arg(index % 300);
            lead->scannedAt = start.addSecs(-index);
            lead->submitUrl = m_submitUrl;
            if (index % 3 != 0)
                lead->uploadedAt = start;
            m_leads.append(lead);
            leads.append(std::move(lead));
        }
        m_isStored = !Lead::store().save(leads);
        m_screen = std::make_shared<KVQLeadsListViewController>();
    }

    /// Shows the screen with its leads, in the window's place of any other; answers how many rows it has.
    int open() {
        m_driver.show(m_screen);
        KVQLeadsListModel &model = m_screen->leadsListModel();
        model.submitUrl = m_submitUrl;
        model.loadData();
        showLoaded();
        return m_isStored ? model.rowCount() : 0;
    }

    /// Saves the next of its leads as uploaded, or as not yet, and follows the reload that the save starts to the
    /// painted frame. The save and the wait for the lead queue, which reads the store meanwhile, are not timed, as the
    /// main thread is free then.
    void saveAndReload(benchmark::State &state) {
        state.PauseTiming();
        Lead &lead = *m_leads[m_nextSaved++ % m_leads.size()];
        lead.uploadedAt = lead.uploadedAt ? std::nullopt : std::optional(Clock::now());
        if (Lead::store().save(lead))
            state.SkipWithError("A lead could not be saved.");
        waitForTheLeadQueue();
        state.ResumeTiming();
        showLoaded();
    }

private:
    /// Waited for from outside, so that the read runs on a worker as in the app, not on this thread.
    static void waitForTheLeadQueue() {
        std::promise<void> read;
        KVQLeadGatheringManager::leadQueue().async([&read] { read.set_value(); });
        read.get_future().wait();
    }

    void showLoaded() {
        waitForTheLeadQueue();
        while (m_screen->leadsListModel().isLoading())
            QCoreApplication::processEvents();
        m_driver.window().repaint();
    }

    QString m_submitUrl;
    QList<std::shared_ptr<Lead>> m_leads;
    qsizetype m_nextSaved = 0;
    bool m_isStored = false;
    test::ScreenDriver m_driver;
    std::shared_ptr<KVQLeadsListViewController> m_screen;
};

bench::Workload reloading(LeadsScreen &screen) {
    return [&screen](benchmark::State &state) {
        screen.open();
        for (auto _ : state)
            screen.saveAndReload(state);
    };
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    LeadsScreen large(10'000);
    LeadsScreen small(100);
    if (large.open() != 10'000 || small.open() != 100) {
        std::fputs("The lead lists did not show their leads.\n", stderr);
        return 1;
    }
    bench::reportRatio("leads_growth", 1.5, reloading(large), reloading(small));
}
