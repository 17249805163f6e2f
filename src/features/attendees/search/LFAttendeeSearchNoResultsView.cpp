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

#include <QGraphicsOpacityEffect>

namespace qh {
namespace {

const QString kButtonBackgroundKey = u"list_section_header_base"_s;
const QString kButtonTitleKey = u"list_section_header_text"_s;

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
            const QStringList changed = notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList();
            if (changed.contains(kButtonBackgroundKey))
                button->setBackgroundColor(themeColor(kButtonBackgroundKey, style::kTint));
            if (changed.contains(kButtonTitleKey))
                button->setTitleColor(themeColor(kButtonTitleKey, Qt::white));
        });
    m_searchButton->tapped.connect(this, [this] { handleSearchButton(); });

    // The icon and the message are centred in the view, and the button hangs 20 below them: the space above
    // balances the button's.
    constexpr int kSpacing = 20;
    column({stretch(), space(kSpacing + m_searchButton->sizeHint().height()), centered(icon), space(kSpacing), message,
            space(kSpacing), centered(m_searchButton.data()), stretch()})
        .margins(10, 0)
        .into(this);
}

void LFAttendeeSearchNoResultsView::setButtonsHidden(bool hidden, bool animated) {
    auto *effect = new QGraphicsOpacityEffect(m_searchButton);
    m_searchButton->setGraphicsEffect(effect);
    if (!hidden) {
        m_searchButton->show();
        effect->setOpacity(0);
    }
    const qreal from = effect->opacity();
    const qreal to = hidden ? 0 : 1;
    animate(
        this, durationIf(animated, Seconds(0.1)),
        [button = m_searchButton, from, to](qreal progress) {
            if (auto *fade = button ? qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect()) : nullptr)
                fade->setOpacity(from + (to - from) * progress);
        },
        [this, hidden] {
            m_searchButton->setVisible(!hidden);
            m_searchButton->setGraphicsEffect(nullptr);
            updateGeometry();
        });
}

void LFAttendeeSearchNoResultsView::handleSearchButton() {
    if (auto *delegate = m_delegate.get())
        delegate->attendeeSearchNoResultsViewDoSearch(*this);
}

void LFAttendeeSearchNoResultsView::handleBrowseButton() {
    if (auto *delegate = m_delegate.get())
        delegate->attendeeSearchNoResultsViewDoBrowse(*this);
}

} // namespace qh
