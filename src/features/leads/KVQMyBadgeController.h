#pragma once

#include "database/stores/Badge.h"
#include "kit/View.h"
#include "kit/controllers/ViewController.h"

#include <QPointer>

namespace qh {

class ActivityIndicator;
class Button;
class ImageView;
class Label;
class TapGesture;
class KVQModalPopoverViewTransition;

/// One face of the badge card. Each face shows the parts it has.
class KVQBadgeView : public View {
public:
    enum class Face { Placeholder, Loading, Badge };
    explicit KVQBadgeView(Face face);

    Face face() const { return m_face; }
    /// The spinner turns while loading; afterwards the message shows. Both cross-fade.
    void setDataLoading(bool loading);
    bool isDataLoading() const { return m_isDataLoading; }
    void setSpinnerColor(const QColor &color);

    Label *titleLabel() const { return m_titleLabel; }
    Label *profileNameLabel() const { return m_profileNameLabel; }
    Label *profileTitleLabel() const { return m_profileTitleLabel; }
    Label *profileCompanyLabel() const { return m_profileCompanyLabel; }
    Label *messageLabel() const { return m_messageLabel; }
    ImageView *qrCodeImageView() const { return m_qrCodeImageView; }
    ImageView *profileAvatarImageView() const { return m_profileAvatarImageView; }
    Button *loginButton() const { return m_loginButton; }
    ActivityIndicator *loadingActivityIndicator() const { return m_loadingActivityIndicator; }
    /// The card that holds the badge's content; the other faces have none.
    View *cardViewBackground() const { return m_cardViewBackground; }

private:
    Face m_face;
    bool m_isDataLoading = false;
    View *m_cardViewBackground = nullptr;
    Label *m_titleLabel;
    ImageView *m_profileAvatarImageView;
    Label *m_profileNameLabel = nullptr;
    Label *m_profileTitleLabel = nullptr;
    Label *m_profileCompanyLabel = nullptr;
    ImageView *m_qrCodeImageView = nullptr;
    Label *m_messageLabel = nullptr;
    Button *m_loginButton = nullptr;
    ActivityIndicator *m_loadingActivityIndicator = nullptr;
    qreal m_spinnerOpacity = 0;
    QColor m_spinnerColor;
};

/// "My Badge": a card over the dimmed screen with the signed-in attendee's badge for the open event, whose QR code
/// exhibitors scan. It asks for a sign-in first, and shows a spinner until the code has been fetched; once fetched,
/// the code shows offline too.
class KVQMyBadgeController final : public ViewController {
public:
    static constexpr auto kLoadTimeOut = std::chrono::seconds(15);
    static constexpr auto kFaceChangeDuration = std::chrono::milliseconds(500);

    KVQMyBadgeController();

    KVQBadgeView *currentBadgeView() const { return m_currentBadgeView; }
    bool isBadgeLoaded() const { return m_badgeLoaded; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void updateMyBadgeView();
    void showBadge(const Badge::Ptr &badge);
    void updatePlaceholderBadgeView();
    void updateBadgeLoadingView();
    void changeCurrentBadgeView();
    void setCurrentBadgeView(KVQBadgeView *face);
    void updateViewTheme();
    void loginButtonTapped();
    bool handleTapBehind(QPoint windowPosition);

    QPointer<View> m_badgeContainerView;
    QPointer<KVQBadgeView> m_badgePlaceholderView;
    QPointer<KVQBadgeView> m_badgeLoadingView;
    QPointer<KVQBadgeView> m_myBadgeView;
    QPointer<KVQBadgeView> m_currentBadgeView;
    QPointer<Button> m_doneButton;
    /// Closes the screen on a tap beside the card, while it is shown.
    QPointer<TapGesture> m_tapBehindGestureRecognizer;
    bool m_dataLoadTimedOut = false;
    bool m_badgeLoaded = false;
    /// Only the latest fetch of the badge counts.
    std::uint64_t m_fetches = 0;
};

} // namespace qh
