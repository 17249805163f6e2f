#pragma once

#include "foundation/urls/Url.h"
#include "kit/controllers/ViewController.h"
#include "navigation/routes/Routes.h"

namespace qh {

enum class NavigationType { Push, Modal, Shared, Action };

/// One entry of the route map: what a route leads to, and how that is shown.
struct KVQUrlMapping {
    /// Answers null when there is nothing to show.
    using Initializer = std::function<ViewControllerPtr(const Url &)>;
    /// It reports through the completion, which is never empty.
    using Action = std::function<void(const Url &, const OpenCompletion &)>;

    /// The host that names the route.
    MaybeText host;
    /// What the route's query must hold.
    Value::Object parameters;
    NavigationType navigationType = NavigationType::Push;
    Initializer controllerInitializer;
    Action actionBlock;
    /// Runs each time a controller is asked for.
    Job preOpenBlock;
    /// Recognises a stacked controller that a shared route can reuse.
    std::function<bool(const ViewController &)> isOfTargetClass;

    bool matches(const Url &route) const;

    template <class Controller>
    void toViewController() {
        toViewController(make<Controller>);
    }
    template <class Controller>
    void toModalViewController() {
        toModalViewController(make<Controller>);
    }
    /// One controller serves every open: the one of that class in the stack, or else the one kept for the route.
    template <class Controller>
    void toSharedViewController(Job preOpen = {}, Initializer initializer = make<Controller>) {
        toViewController(std::move(initializer));
        navigationType = NavigationType::Shared;
        preOpenBlock = std::move(preOpen);
        isOfTargetClass = [](const ViewController &other) { return dynamic_cast<const Controller *>(&other); };
    }
    void toViewController(Initializer initializer);
    void toModalViewController(Initializer initializer);
    void toActionBlock(Action action);

    template <class Controller>
    static ViewControllerPtr make(const Url &) {
        return std::make_shared<Controller>();
    }
};

} // namespace qh
