#pragma once

#include "features/photos/gallery/KVQPhotoCaptionView.h"

namespace qh {

/// The dark gradient behind a short caption, clear at the top.
class KVQPhotoCaptionBackgroundView : public View {
public:
    using View::View;

protected:
    void draw(QPainter &painter) override;
};

class KVQPhotoCaptionController;

/// May hold back the whole caption's opening or closing, and hears when either has happened. Without an answer,
/// the controller decides alone.
struct KVQPhotoCaptionControllerDelegate {
    virtual ~KVQPhotoCaptionControllerDelegate() = default;
    virtual std::optional<bool> photoCaptionControllerShouldPresentFullCaption(KVQPhotoCaptionController &) {
        return std::nullopt;
    }
    virtual void photoCaptionControllerDidPresentFullCaption(KVQPhotoCaptionController &) {}
    virtual std::optional<bool> photoCaptionControllerShouldDismissFullCaption(KVQPhotoCaptionController &) {
        return std::nullopt;
    }
    virtual void photoCaptionControllerDidDismissFullCaption(KVQPhotoCaptionController &) {}
};

/// The caption overlay of one photo page: the short caption over a gradient, which a tap opens into the whole,
/// scrollable caption over a dimmed photo, and a second tap closes again. The overlay as a whole can be hidden.
class KVQPhotoCaptionController {
public:
    explicit KVQPhotoCaptionController(QWidget *photoView);

    KVQPhotoCaptionView *captionView() const { return m_captionView; }
    KVQPhotoCaptionBackgroundView *captionBackgroundView() const { return m_captionBackgroundView; }
    View *dimmingView() const { return m_dimmingView; }

    /// For the page's present bounds; the page calls it on every layout.
    void updateViewLayout();
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden, bool animated = true);
    bool isPresented() const { return m_presented; }
    bool shouldPresentFullCaption() const;
    bool shouldDismissFullCaption() const;
    void presentFullCaption(bool animated);
    void dismissFullCaption(bool animated);

    /// Not owned; it outlives the controller or is taken away first.
    KVQPhotoCaptionControllerDelegate *delegate = nullptr;

private:
    QPointer<QWidget> m_photoView;
    View *m_dimmingView;
    KVQPhotoCaptionBackgroundView *m_captionBackgroundView;
    KVQPhotoCaptionView *m_captionView;
    bool m_hidden = false;
    bool m_presented = false;
    Animation m_fade;
    Animation m_visibility;
};

} // namespace qh
