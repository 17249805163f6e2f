#include "navigation/web/KVQWebViewContainer.h"

#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/web/WebView.h"

namespace qh {

KVQWebViewContainer::KVQWebViewContainer(QWidget *parent)
    : View(style::kBackground, parent), m_navigationBar(new NavigationBar), m_webView(new WebView), m_content(new View),
      m_activityIndicator(new ActivityIndicator(nullptr, ActivityIndicator::kLarge)) {
    const auto done = BarButtonItem::withTitle(
        QuillhavenStrings::WebviewDoneButtonTitle(), this, [this] { doneTapped.notify(); }, BarButtonItem::Role::Back);
    done->setAccessibilityIdentifier(kAccessibilityIdentifier_WebviewContainerDoneButton);
    m_navigationBar->topItem().setLeftBarButtonItem(done);

    m_activityIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    fill(m_content, m_webView);
    pin(m_content, m_activityIndicator, Qt::AlignCenter);
    column({m_navigationBar, grow(m_content)}).into(this);

    m_webView->didStartLoad.connect(this, [this] { m_activityIndicator->startAnimating(); });
    m_webView->didFinishLoad.connect(this, [this] { m_activityIndicator->stopAnimating(); });
    m_webView->didFailLoad.connect(this, [this](const Error &) { m_activityIndicator->stopAnimating(); });
}

void KVQWebViewContainer::showInPlaceOfPage(QWidget *view) {
    m_activityIndicator->stopAnimating();
    m_webView->hide();
    pin(m_content, view, Qt::AlignVCenter, {32, 0, 32, 48});
}

} // namespace qh
