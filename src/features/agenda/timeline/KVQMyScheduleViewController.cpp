/*
 * Subscribes a tab to the reload notices of its model, or of any sender when it has none. Each
 * notice queues reloadData() on the main queue, so a subclass that overrides viewDidLoad() must
 * still call this one to be kept up to date.
 */
#include "features/agenda/timeline/KVQMyScheduleViewController.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

namespace qh {

KVQMyScheduleViewController::KVQMyScheduleViewController(std::shared_ptr<KVQMyScheduleModel> model)
    : m_model(std::move(model)) {}

void KVQMyScheduleViewController::viewDidLoad() {
    const auto reload = [this](const Notice &) { mainQueue().async(this, [this] { reloadData(); }); };
    if (m_model)
        notifications().observeFrom(m_model.get(), kKVQMyScheduleModelDidReloadNotification, this, reload);
    else
        notifications().observe(kKVQMyScheduleModelDidReloadNotification, this, reload);
}

} // namespace qh
