#pragma once

#include "navigation/routes/Routes.h"

namespace qh {

struct LFLaunchable;

/// Opens the URLs of intents.
struct LFIntentPresententation {
    virtual ~LFIntentPresententation() = default;
    virtual void open(const QString &url, OpenCompletion completion) const = 0;
};

/// Opens through the navigator, and puts the side menu away.
struct LFIntentPresenter : LFIntentPresententation {
    void open(const QString &url, OpenCompletion completion) const override;
};

/// Opens as the side menu does: as a new root on a phone, right above the first screen on a tablet.
struct LFSidebarIntentPresenter : LFIntentPresenter {
    void open(const QString &url, OpenCompletion completion) const override;
};

/// What a tappable thing opens.
struct LFIntent {
    virtual ~LFIntent() = default;
    virtual void runActionWithPresenter(const LFIntentPresententation &presenter, OpenCompletion completion = {}) = 0;
};

/// Opens another application if that is there, and otherwise a route or address:
/// `LFURLIntent(url).runActionWithPresenter(LFIntentPresenter());`
class LFURLIntent : public LFIntent {
public:
    explicit LFURLIntent(MaybeText url = {}) : fallbackUrl(std::move(url)) {}
    explicit LFURLIntent(const LFLaunchable &launchable);

    MaybeText appUrl;
    MaybeText fallbackUrl;

    bool isValid() const;
    /// Marks a route to open as the root of the stack.
    void appendRoot();
    /// Gives a route a screen title, unless it has one.
    void appendTitle(const MaybeText &title);
    void appendString(const QString &text);

    void runActionWithPresenter(const LFIntentPresententation &presenter, OpenCompletion completion = {}) override;
};

} // namespace qh
