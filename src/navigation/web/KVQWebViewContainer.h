#pragma once

#include "kit/View.h"
#include "platform/Signal.h"

namespace qh {

class ActivityIndicator;
class NavigationBar;
class WebView;

/// A web view with a spinner, under a bar of its own with a Done button.
class KVQWebViewContainer : public View {
public:
    explicit KVQWebViewContainer(QWidget *parent = nullptr);

    NavigationBar *navigationBar() const { return m_navigationBar; }
    WebView *webView() const { return m_webView; }
    ActivityIndicator *activityIndicator() const { return m_activityIndicator; }

    /// Takes the view.
    void showInPlaceOfPage(QWidget *view);

    Signal<> doneTapped;

private:
    NavigationBar *m_navigationBar;
    WebView *m_webView;
    View *m_content;
    ActivityIndicator *m_activityIndicator;
};

} // namespace qh
