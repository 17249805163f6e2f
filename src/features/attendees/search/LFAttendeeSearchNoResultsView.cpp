/*
 * Shows an icon and a message for a search that found nothing, with a button that asks the
 * delegate for another search. The icon and message sit in a centred container, and
 * layoutSubviews() hangs the button below it by hand. Button colours follow theme changes through
 * a notification. Showing and hiding the button go through a single fade, so a new request
 * replaces one still running.
 */
#include "features/attendees/search/LFAttendeeSearchNoResultsView.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "platform/NotificationCenter.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

// Each key serves twice, to look the colour up and to find out from a theme notice whether it
// changed, so both uses must share the same text.
const QString kButtonBackgroundKey = u"list_section_header_base"_s;
const QString kButtonTitleKey = u"list_section_header_text"_s;
constexpr int kSpacing = 20;

} // namespace

LFAttendeeSearchNoResultsView::LFAttendeeSearchNoResultsView(QWidget *parent) : View(parent) {
    setBackgroundColor(Qt::white);

    auto *icon = new ImageView;
    icon->setImage(lf_bundleImageNamed(u"attendees/icon_search_error.png"_s));
    icon->setFixedSize(64, 64);
    auto *message =
        new Label(QuillhavenStrings::SearchFailedMessage(), style::font(15), QColor::fromRgbF(0.6, 0.6, 0.6), 0);
    message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_searchButton = new Button(QuillhavenStrings::SearchButtonTitle());
    m_searchButton->setCornerRadius(6);
    m_searchButton->setContentsMargins(10, 10, 10, 10);
    m_searchButton->setBackgroundColor(themeColor(kButtonBackgroundKey, style::kTint));
    m_searchButton->setTitleColor(themeColor(kButtonTitleKey, Qt::white));
    notifications().observe(
        KVQThemeEngineColorsDidChangeNotification, this, [button = m_searchButton](const Notice &notice) {
            if (!button)
                return;
            // The notice lists the changed keys, and only those colours are read again.
            const QStringList changed = notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList();
            if (changed.contains(kButtonBackgroundKey))
                button->setBackgroundColor(themeColor(kButtonBackgroundKey, style::kTint));
            if (changed.contains(kButtonTitleKey))
                button->setTitleColor(themeColor(kButtonTitleKey, Qt::white));
        });
    m_searchButton->tapped.connect(this, [this] { handleSearchButton(); });

    // The icon and the message are centred in the view. The button hangs below them on the view itself, so that
    // hiding it moves nothing.
    m_layoutContainer = column({centered(icon), message}).spacing(kSpacing).toWidget();
    // Equal stretches above and below keep the container in the middle; the button takes no part
    // in this column.
    column({stretch(), m_layoutContainer.data(), stretch()}).margins(10, 0).into(this);
    m_searchButton->setParent(this);
}

void LFAttendeeSearchNoResultsView::layoutSubviews() {
    const QSize size = m_searchButton->sizeHint();
    // QRect's bottom() is the last row inside the rectangle, hence the 1. A container at 100 with
    // a height of 120 has its bottom at 219, so the button starts at 240, leaving exactly 20 free.
    m_searchButton->setGeometry(
        QRect({(width() - size.width()) / 2, m_layoutContainer->geometry().bottom() + 1 + kSpacing}, size));
}

void LFAttendeeSearchNoResultsView::setButtonsHidden(bool hidden, bool animated) {
    // A fade still running gives way to this one, from where it stands, so that its end cannot undo this one's.
    const qreal from = m_searchButton->isHidden() ? 0 : alpha(m_searchButton);
    m_buttonFade.stop();
    // Set before show(), so that a hidden button appears at zero alpha and does not flash at full
    // strength.
    setAlpha(m_searchButton, from);
    if (!hidden)
        m_searchButton->show();
    const qreal to = hidden ? 0 : 1;
    // If a fade-out is interrupted at 0.4, the new fade-in runs from 0.4 to 1 and stands at 0.7
    // halfway.
    m_buttonFade.start(
        durationIf(animated, Seconds(0.1)),
        [button = m_searchButton, from, to](qreal progress) {
            if (button)
                setAlpha(button, from + (to - from) * progress);
        },
        [this, hidden] {
            // Hiding waits for the end, since a button hidden at the start could not be seen
            // fading.
            m_searchButton->setVisible(!hidden);
            // Full alpha is restored even on a hidden button. That is why the starting value above
            // tests isHidden() first: a hidden button's alpha of 1 says nothing about what is
            // seen.
            setAlpha(m_searchButton, 1);
            setNeedsLayout();
        });
}

void LFAttendeeSearchNoResultsView::handleSearchButton() {
    // Without a delegate the tap does nothing.
    if (auto *delegate = m_delegate.get())
        delegate->attendeeSearchNoResultsViewDoSearch(*this);
}

void LFAttendeeSearchNoResultsView::handleBrowseButton() {
    if (auto *delegate = m_delegate.get())
        delegate->attendeeSearchNoResultsViewDoBrowse(*this);
}

} // namespace qh
