/*
 * Declares the home screen's controller, which is at once the launcher's data source and the
 * receiver of link parameters. The launcher asks it for the number of pages, then of items, then
 * for icons, and the answers come from m_pages. A link's parameters have to be set before
 * navigatorDidOpenUrlString is called, as that is where a waiting item is opened.
 */
#pragma once

#include "features/home/launcher/KVQLauncherView.h"
#include "navigation/screens/KVQViewController.h"
#include "navigation/screens/ScreenShots.h"

namespace qh {

class KVQEventGuideView;
class KVQQuickTesselModel;
class LaunchItem;
struct Notice;

/// The home screen of an open event on a phone, `kv://eventGuide`.
class KVQEventGuideController : public KVQViewController,
                                public KVQLauncherViewDataSource,
                                public KVQAcceptsQueryParams,
                                public KVQNavigatorDelegate,
                                public KVQMetricPageViewProtocol {
public:
    using Page = QList<std::shared_ptr<LaunchItem>>;

    KVQEventGuideController();
    // Must stay out of line while KVQQuickTesselModel is only declared here.
    ~KVQEventGuideController() override;

    const QList<Page> &pages() const { return m_pages; }
    /// Null until the view has loaded.
    KVQEventGuideView *eventGuideView() const { return m_eventGuideView; }
    /// Reads the launch items again.
    void reload();

    bool isRootController() const override { return true; }
    void setQueryParams(const Value::Object &params) override;
    void navigatorDidOpenUrlString(const QString &url) override;
    void logMetricPageView() override;

    int numberOfPagesInLauncher() override { return static_cast<int>(m_pages.size()); }
    // A page out of range counts as empty, since value then returns an empty list.
    int numberOfItemsInPage(int page) override { return static_cast<int>(m_pages.value(page).size()); }
    KVQLaunchItemView *viewForItemOnPage(int page, int index) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<LaunchItem> launchItemOnPage(int page, int index) const;
    void loadImageForLaunchItemView(KVQLaunchItemView *view, const LaunchItem &item, int page, int index);
    void themeDidChange(const Notice &notice);
    void setShowsBanners(bool shows);
    void handleQuickTesselTap();

    // Written only by reload, in the order of the items' sequence; only the last page may be
    // shorter than the others.
    QList<Page> m_pages;
    KVQEventGuideView *m_eventGuideView = nullptr;
    // Null until the first viewWillAppear, then kept for the life of the controller.
    std::unique_ptr<KVQQuickTesselModel> m_quickTesselModel;
    /// The item that a sign-in was for.
    MaybeText m_forwardToLaunchItemOid;
    LFScreenShotOptions m_screenShotOptions;
};

} // namespace qh
