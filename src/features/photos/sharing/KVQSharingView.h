#pragma once

#include "kit/View.h"
#include "model/user_data/TesselItem.h"
#include "platform/Signal.h"

#include <QMap>

namespace qh {

class ActivityIndicator;
class BarButtonItem;
class Button;
class ImageView;
class KVQTiledTextureView;
class Label;
class NavigationBar;
class NavigationItem;
class TextView;

/// A toggle for one network of the composer: the event's own feed, LinkedIn or Twitter.
class KVQSocialButton : public View {
public:
    /// 0 the feed, 1 Twitter, 3 LinkedIn.
    static KVQSocialButton *buttonWithSocialButtonType(int type, QWidget *parent = nullptr);

    const QString &socialNetworkSelectionKey() const { return m_key; }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    /// It has flipped its own state already.
    Signal<> pressed;

    QSize sizeHint() const override;

protected:
    void draw(QPainter &painter) override;

private:
    KVQSocialButton(QString key, QString title, QString image, QWidget *parent);

    QString m_key;
    QString m_title;
    QString m_image;
    bool m_isSelected = false;
};

/// What the composer hears from its view.
struct KVQSharingViewDelegate {
    virtual ~KVQSharingViewDelegate() = default;
    virtual void sharingViewDidPressShare() {}
    virtual void sharingViewDidCancel() {}
    virtual void sharingViewDidPressDone() {}
    virtual void sharingViewDidSelectSocialNetwork(const QString & /*key*/) {}
    virtual void sharingViewDidUnselectSocialNetwork(const QString & /*key*/) {}
    virtual void sharingViewDidChangeText(const QString & /*text*/) {}
};

/// The composer's screen: a bar with Cancel and Post, Done or Save, the message with its count-down, a photo column
/// for photos, and a row of network buttons over the event's background. It holds no sharing logic.
class KVQSharingView : public View {
public:
    KVQSharingView(TesselItem::Ptr tesselItem, KVQSharingViewDelegate *delegate, QWidget *parent = nullptr);
    ~KVQSharingView() override;

    NavigationBar *navigationBar() const { return m_navigationBar; }
    NavigationItem &navigationItem() const { return *m_navigationItem; }
    TextView *textView() const { return m_textView; }
    Label *countDownLabel() const { return m_countDownLabel; }
    ImageView *photoImageView() const { return m_photoImageView; }
    View *contentView() const { return m_contentView; }
    /// Post, Done or Save.
    const std::shared_ptr<BarButtonItem> &confirmItem() const { return m_confirmItem; }

    /// Builds the row of network buttons, once; they stay hidden until the composer shows them.
    void setupSocialButtons();
    /// The buttons of those keys, in order, with null where there is none.
    QList<KVQSocialButton *> socialButtonsForSocialNetworkSelectionKeys(const QStringList &keys) const;
    KVQSocialButton *tesselButton() const { return m_socialButtons.value(kTesselItemSocialNetworkKeyTessel); }
    KVQSocialButton *linkedInButton() const { return m_socialButtons.value(kTesselItemSocialNetworkKeyLinkedIn); }
    KVQSocialButton *twitterButton() const { return m_socialButtons.value(kTesselItemSocialNetworkKeyTwitter); }

    /// An empty frame with a spinner, sized for the photo.
    void setupPhotoImageViewWithSize(QSize size);
    /// May be called from any thread; the work and the completion run on the main thread.
    void resizeAndShowLastPhotoTaken(const QImage &photo, std::function<void()> completion = {});

    int maximumPhotoPreviewColumnWidth() const { return width() / 4; }
    QSize maximumPhotoImageViewSize() const;
    /// Fitted into the box, up or down, each side rounded.
    static QSize scaleSize(QSizeF size, QSizeF box);
    /// The height of the message area, by share type, keyboard, orientation and device, from the view's whole height.
    static int contentHeight(ShareType type, bool keyboardOnScreen, bool portrait, int height, int barHeight);
    /// 0 while the input method's keyboard is on screen over the window, 1 while it is not.
    static int keyboardStateFor(bool visible, const QRectF &keyboard, const QRectF &window);
    int keyboardState() const { return m_keyboardState; }

protected:
    void layoutSubviews() override;

private:
    void buildSubviews();
    void buildNavigationBar();
    void donePressedWhileKeyboardShown();
    void placeCountDownLabel();
    void updateKeyboardState();
    ShareType shareType() const;

    TesselItem::Ptr m_tesselItem;
    KVQSharingViewDelegate *m_delegate;
    NavigationBar *m_navigationBar = nullptr;
    std::shared_ptr<NavigationItem> m_navigationItem;
    std::shared_ptr<BarButtonItem> m_cancelItem;
    std::shared_ptr<BarButtonItem> m_confirmItem;
    KVQTiledTextureView *m_backgroundView = nullptr;
    View *m_contentView = nullptr;
    TextView *m_textView = nullptr;
    Label *m_countDownLabel = nullptr;
    ImageView *m_photoImageView = nullptr;
    ActivityIndicator *m_photoSpinner = nullptr;
    QSize m_photoSize;
    View *m_buttonContainer = nullptr;
    QMap<QString, KVQSocialButton *> m_socialButtons;
    /// As the input method has it; a machine with a keyboard of its own shows none on screen.
    int m_keyboardState = 0;
};

} // namespace qh
