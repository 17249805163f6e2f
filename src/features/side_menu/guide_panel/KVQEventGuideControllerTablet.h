#pragma once

#include "features/side_menu/guide_panel/KVQEventGuideModel.h"
#include "kit/controllers/ViewController.h"

namespace qh {

class KVQQuickTesselModel;

/// The tablet's guide panel, which stands in for the side menu while the flag "Side Nav" is off.
class KVQEventGuideControllerTablet : public ViewController, public TableViewDelegate {
public:
    KVQEventGuideControllerTablet();
    ~KVQEventGuideControllerTablet() override;

    QWidget *viewForHeader(TableView &table, int section) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QWidget *makeTopBar();
    QWidget *makeQuickFeed();
    QWidget *makeTable();

    Event::Ptr m_event = Event::selectedEvent();
    KVQEventGuideModel m_model{m_event};
    std::unique_ptr<KVQQuickTesselModel> m_quickTesselModel;
};

} // namespace qh
