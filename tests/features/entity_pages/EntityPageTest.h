#pragma once

#include "detail/engine/LFDetailViewController.h"
#include "features/entity_pages/EntityPages.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"

namespace qh::test {

/// The sample event, and the routes to its pages.
class EntityPageTest : public NavigationTest {
protected:
    using Page = std::shared_ptr<LFDetailViewController>;

    Page openPage(const QString &table, const QString &oid) {
        if (!std::exchange(m_hasRoutes, true)) {
            navigator();
            addEntityPageRoutes(routes());
        }
        const auto page = open<LFDetailViewController>(u"kv://detail/?tableName=%1&oid=%2"_s.arg(table, oid));
        if (page)
            waitForLoad(page);
        return page;
    }

    static void waitForLoad(const Page &page) {
        EXPECT_TRUE(waitUntil([&] { return !page->viewModel().isLoading(); }));
        settle();
    }

    void change(const QString &sql, const Page &page) {
        execute(guide.database, sql);
        page->viewModel().reloadData();
        waitForLoad(page);
    }

    void addSession(const QString &oid, const QString &name, const QString &description = {}) const {
        guide.insert("activities", {{"oid", oid}, {"name", name}, {"activity_description", description}});
    }

    /// The texts of the views of that name, from the top down.
    QStringList textsOf(const QString &name) {
        QStringList texts;
        for (const QWidget *view : findAll(name))
            texts.append(view->accessibleName());
        return texts;
    }

    SampleEvent guide;

private:
    bool m_hasRoutes = false;
};

} // namespace qh::test
