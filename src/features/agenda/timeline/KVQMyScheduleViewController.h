#pragma once

#include "features/agenda/KVQMyScheduleModel.h"
#include "kit/controllers/ViewController.h"

namespace qh {

/// A tab of the older My Schedule. It reads its data again whenever the agenda posts a reload.
class KVQMyScheduleViewController : public ViewController {
public:
    /// Without a model the tab hears the reloads of every agenda.
    explicit KVQMyScheduleViewController(std::shared_ptr<KVQMyScheduleModel> model = {});

    const std::shared_ptr<KVQMyScheduleModel> &model() const { return m_model; }

    virtual void reloadData() {}
    void scrollToFirstItemOnDate(const QDateTime &date) { scrollToFirstItemOnDate(date, true); }
    virtual void scrollToFirstItemOnDate(const QDateTime &, bool /*animated*/) {}
    void scrollToScheduleItem(const KVQMyScheduleItem &item) { scrollToScheduleItem(item, true); }
    virtual void scrollToScheduleItem(const KVQMyScheduleItem &, bool /*animated*/) {}
    /// The "title" and "type" of the tab's page view.
    virtual Value::Object metricsData() const { return {}; }
    virtual bool shouldDisplayDatePager() const { return false; }
    virtual BarButtonItems rightSideBarButtons() const { return {}; }

    /// Tells the tabs of the container apart.
    int tabTag() const { return m_tabTag; }
    void setTabTag(int tag) { m_tabTag = tag; }

protected:
    void viewDidLoad() override;

private:
    const std::shared_ptr<KVQMyScheduleModel> m_model;
    int m_tabTag = 0;
};

} // namespace qh
