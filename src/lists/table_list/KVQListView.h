#pragma once

#include "kit/scrolling/TableView.h"

namespace qh {

class KVQBannerView;

/// A plain table, on a phone below the sponsors' banner.
class KVQListView : public View {
public:
    explicit KVQListView(QWidget *parent = nullptr);

    TableView *tableView() const { return m_tableView; }
    /// Null on a tablet.
    KVQBannerView *bannerView() const { return m_bannerView; }
    void hideBanner();

private:
    TableView *m_tableView;
    KVQBannerView *m_bannerView;
};

} // namespace qh
