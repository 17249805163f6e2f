/*
 * Stacks a table under a banner that is made only on a phone, so its users must check for null, as
 * hideBanner does.
 */
#include "lists/table_list/KVQListView.h"

#include "kit/Layout.h"
#include "platform/Device.h"
#include "views/KVQBannerView.h"

namespace qh {

KVQListView::KVQListView(QWidget *parent)
    : View(parent), m_tableView(new TableView), m_bannerView(Device::isPhone() ? new KVQBannerView : nullptr) {
    m_tableView->setAccessibleName(u"List View"_s);
    column({m_bannerView, grow(m_tableView)}).into(this);
}

void KVQListView::hideBanner() {
    if (m_bannerView)
        m_bannerView->hide();
}

} // namespace qh
