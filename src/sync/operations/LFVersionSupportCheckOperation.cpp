#include "sync/operations/LFVersionSupportCheckOperation.h"

#include "platform/Dispatch.h"
#include "platform/Port.h"

namespace qh {
namespace {

using Level = VersionVerdict::Level;

void actOn(const VersionVerdict &verdict, const Job &finish) {
    const bool needsAlert = verdict.level == Level::Unsupported ||
                            (verdict.level == Level::Notice && !port<VersionSupport>().checkIfNoticeAlertWasShown());
    if (!needsAlert || !verdict.showAlert)
        return finish();

    verdict.showAlert([level = verdict.level, finish] {
        if (level == Level::Unsupported)
            port<VersionSupport>().lockdownApplication();
        else
            port<VersionSupport>().setNoticeAlertWasShown();
        finish();
    });
}

} // namespace

LFVersionSupportCheckOperation::LFVersionSupportCheckOperation()
    : KVQBackgroundOperation(u"Version Support Check Operation"_s) {}

BackgroundOperations LFVersionSupportCheckOperation::operations() {
    return {std::make_shared<LFVersionSupportCheckOperation>()};
}

void LFVersionSupportCheckOperation::execute() {
    mainQueue().async([finish = finisher()] {
        port<VersionSupport>().loadVersionSupportInfo([finish](const VersionVerdict &verdict) {
            LFPerformOnMainThread([verdict, finish] { actOn(verdict, finish); });
        });
    });
}

} // namespace qh
