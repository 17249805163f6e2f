/*
 * Labels each screen with a URL as it enters the stack, then leaves the stacking itself to the
 * base class. The plain overrides pass through the versions with URLs, so a screen added either
 * way gets a label. The label lives on the screen, not in a list here, so it goes with the screen
 * when the stack changes.
 */
#include "navigation/containers/KVQNavigationController.h"

#include "navigation/screens/BarColors.h"

#include <cxxabi.h>
#include <typeinfo>

namespace qh {
namespace {

QString classNameOf(const ViewController &controller) {
    // Demangling returns a buffer from malloc, hence std::free as the deleter. Taking typeid of a
    // reference gives the actual subclass, and the last section turns qh::KVQNavigationController
    // into KVQNavigationController.
    const std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(typeid(controller).name(), nullptr, nullptr, nullptr), std::free);
    return QString::fromLatin1(name.get()).section(u"::"_s, -1);
}

void assignUrl(ViewController &controller, const MaybeText &url) {
    // Only a missing URL falls back to the class name; an empty text is kept as given. Any label
    // the screen had before is replaced.
    controller.setLf_url(url ? *url : classNameOf(controller));
}

} // namespace

KVQNavigationController::KVQNavigationController(const ViewControllerPtr &root) : NavigationController(root) {
    // The root goes straight to the base constructor, where this class's overrides are not yet in
    // effect, so it is labelled here.
    if (root)
        assignUrl(*root, {});
}

void KVQNavigationController::viewDidLoad() {
    applyCurrentColors(navigationBar());
}

QStringList KVQNavigationController::viewControllerUrls() const {
    QStringList urls;
    for (const ViewControllerPtr &controller : viewControllers())
        urls.append(controller->lf_url().value_or(QString()));
    return urls;
}

MaybeText KVQNavigationController::topViewControllerUrl() const {
    const ViewControllerPtr top = topViewController();
    return top ? top->lf_url() : std::nullopt;
}

void KVQNavigationController::setCurrentViewControllerUrl(const MaybeText &url) {
    // Unlike a push, this stores a missing URL as it is, without the class name.
    if (const ViewControllerPtr top = topViewController())
        top->setLf_url(url);
}

void KVQNavigationController::setViewControllers(const ViewControllers &controllers, bool animated) {
    setViewControllersWithUrls(controllers, {}, animated);
}

void KVQNavigationController::setViewControllersWithUrls(const ViewControllers &controllers,
                                                         const QList<MaybeText> &urls, bool animated) {
    // The URL list may be shorter than the stack: with three controllers and one URL, the last two
    // get their class names. The controllers themselves must not be null.
    for (qsizetype i = 0; i < controllers.size(); ++i)
        assignUrl(*controllers[i], urls.value(i));
    NavigationController::setViewControllers(controllers, animated);
}

void KVQNavigationController::pushViewController(const ViewControllerPtr &controller, bool animated) {
    pushViewControllerWithUrl(controller, {}, animated);
}

void KVQNavigationController::pushViewControllerWithUrl(const ViewControllerPtr &controller, const MaybeText &url,
                                                        bool animated) {
    if (controller)
        assignUrl(*controller, url);
    NavigationController::pushViewController(controller, animated);
}

} // namespace qh
