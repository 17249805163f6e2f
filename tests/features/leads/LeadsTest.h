#pragma once

#include "features/leads/KVQBarcodeScanningViewController.h"
#include "features/leads/KVQLeadsListViewController.h"
#include "features/leads/KVQMyBadgeController.h"

#include "database/stores/Lead.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/BadgeFrames.h"
#include "support/platform/FakeClock.h"
#include "support/sync/SampleEvent.h"
#include "sync/leads/KVQLeadGatheringManager.h"
#include "sync/leads/KVQMyBadgeManager.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"

namespace qh::test {

/// The sample event open for Kitewire's exhibitor, with the lead routes, a camera that the test feeds, and a survey
/// route that records what it is asked and does not open.
class LeadsTest : public NavigationTest {
protected:
    struct FedCamera final : BarcodeCamera {
        std::unique_ptr<FrameSource> makeFrameSource() override {
            if (isMissing)
                return FrameSource::none();
            auto source = FedFrameSource::create();
            latest = source.get();
            return source;
        }
        FedFrameSource *latest = nullptr;
        /// A machine without a camera, whose scanner reads pictures from the album.
        bool isMissing = false;
    };

    /// A tablet has to be chosen before the window is made.
    explicit LeadsTest(const MaybeText &ident = sample::kPatron, bool onTablet = false) : sample({.ident = ident}) {
        if (onTablet)
            useTablet();
        navigator();
        KVQLeadGatheringManager::registerWithOfflineRequestCache();
        KVQMyBadgeManager::registerWithOfflineRequestCache();
        using Proxy = KVQBarcodeScanningViewControllerProxy;
        routes().from(KVURLLeadScanner).toModalViewController([](const Url &) {
            return Proxy::createLeadScanningViewController();
        });
        routes().from(KVURLQRScan).toModalViewController([](const Url &) {
            return Proxy::createQRScanningViewController();
        });
        routes().from(KVURLLeadsList).toViewController<KVQLeadsListViewController>();
        routes().from(KVURLMyBadge).toModalViewController([](const Url &) {
            return std::make_shared<KVQMyBadgeController>();
        });
        routes()
            .from(KVURLDetail, {{"tableName", "surveys"}})
            .toActionBlock([this](const Url &route, const OpenCompletion &done) {
                surveyRoutes.append(route.absoluteString());
                done(false);
            });
    }
    ~LeadsTest() override {
        settle();
        Reachability::setAirplaneMode(false);
    }

    /// The scanner of a route, once it is on screen.
    KVQBarcodeScanningViewController *openScanner(const QString &route) {
        const auto stack = std::dynamic_pointer_cast<NavigationController>(open(route));
        EXPECT_TRUE(stack);
        auto *scanner =
            stack ? dynamic_cast<KVQBarcodeScanningViewController *>(stack->topViewController().get()) : nullptr;
        EXPECT_TRUE(scanner && waitUntil([&] { return scanner->isScanning(); }));
        return scanner;
    }
    /// Shows the picture to the camera, frame after frame as a camera would, until the scanner has a result.
    [[nodiscard]] bool show(KVQBarcodeScanningViewController *scanner, const QImage &picture) {
        return waitUntil([&] {
            if (!scanner->isScanning())
                return true;
            camera.latest->push(picture);
            return false;
        });
    }
    static Lead::List leads() { return Lead::store().fetchItems<Lead>({}, {{kLeadScannedAtAttribute, false}}); }
    /// The scanner that the screen presents, once it is on screen.
    static KVQBarcodeScanningViewController *presentedScanner(ViewController &presenter) {
        KVQBarcodeScanningViewController *scanner = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            const auto stack = std::dynamic_pointer_cast<NavigationController>(presenter.presentedController());
            scanner =
                stack ? dynamic_cast<KVQBarcodeScanningViewController *>(stack->topViewController().get()) : nullptr;
            return scanner && scanner->isScanning();
        }));
        return scanner;
    }
    static bool isParked(const Lead &lead) {
        return KVQURLOfflineRequestCache::sharedInstance().hasCachedRequestOperation(
            {kKVQNewLeadHTTPRequestIdentifier, Lead::store().recordIdentifier(lead)});
    }
    static void retryParkedRequests() {
        bool hasEnded = false;
        KVQURLOfflineRequestCache::sharedInstance().retryCachedRequests([&] { hasEnded = true; });
        EXPECT_TRUE(waitUntil([&] { return hasEnded; }));
    }
    static QImage badge(const QString &ident, BadgeFrame::Look look = BadgeFrame::Look::Straight) {
        return BadgeFrame::make(CodeSymbology::Pdf417, LocalServices::badgeCode(ident), look);
    }

    SampleEvent sample;
    FedCamera &camera = installPort<BarcodeCamera, FedCamera>();
    QStringList surveyRoutes;
};

} // namespace qh::test
