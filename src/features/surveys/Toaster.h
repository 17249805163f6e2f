#pragma once

#include "kit/Animation.h"
#include "kit/View.h"
#include "platform/Timer.h"

#include <QPointer>

namespace qh {

class Button;
class Label;

/// A red strip of text along the bottom of a page that explains why something was refused. It stands just above the
/// page's bar of buttons, so that their titles stay in sight, and lets taps through to what lies beneath it. It hides
/// by itself after two seconds; a new message starts the two seconds again. With an affirm button it stays until the
/// button, or a tap elsewhere, hides it; only the button runs its action.
class RedToasterView : public View {
public:
    explicit RedToasterView(QWidget *parent);

    void showWithText(const QString &text);
    /// The callback runs when the button is tapped, and learns that it was.
    void showWithText(const QString &text, const QString &affirmButtonText, std::function<void(bool)> actionBlock);
    void hideToaster();
    bool isShowing() const { return m_isShowing; }
    QString text() const;
    /// The bar of buttons at the bottom of its page, or none; it is read again at each layout.
    void setBottomBar(QWidget *bar);

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appear();
    void setAffirmStyle(bool affirm);

    Label *m_label;
    Button *m_affirm;
    std::function<void(bool)> m_action;
    Timer m_timer;
    Animation m_fade;
    bool m_isShowing = false;
    QPointer<QWidget> m_bar;
};

/// A dark cover with a spinner and a message, over a page that is loading.
class LoadingView : public View {
public:
    explicit LoadingView(QWidget *parent);
    void showLoadingViewWithMessage(const QString &message);
    void hideLoadingView();

private:
    Label *m_label;
    Animation m_fade;
};

} // namespace qh
