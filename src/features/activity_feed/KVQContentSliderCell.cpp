#include "features/activity_feed/KVQContentSliderCell.h"

#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/texts/LFLocalizationAndAccessibility.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Label.h"
#include "model/schedule/Activity.h"

namespace qh {
namespace {

constexpr QColor kNoticeBackground{0xff, 0xf8, 0xe1};

void dressAsCard(View *card, const QColor &color) {
    card->setBackgroundColor(color);
    card->setCornerRadius(12);
    card->setBorder(style::kHighlight);
}

Label *makeDetail(const QString &text) {
    return new Label(text, style::font(13), style::kSecondaryText);
}

} // namespace

KVQContentSliderCell::KVQContentSliderCell(const Activity &session, QWidget *parent) : View(parent) {
    dressAsCard(this, style::kBackground);
    column({stretch(), new Label(session.name.value_or(QString()), style::boldFont(15), style::kText, 2),
            makeDetail(KVQDateFormatterManager::dateStringForStartDate(session.startDatetime, session.endDatetime)),
            makeDetail(session.displayableLocationName().value_or(QString())), stretch()})
        .spacing(2)
        .margins(14, 4)
        .into(this);
}

KVQContentSliderLoadingCell::KVQContentSliderLoadingCell(QWidget *parent)
    : View(parent),
      m_label(new Label(QuillhavenStrings::ActivityFeedSearchingEvent(), style::font(15), style::kText, 0)) {
    dressAsCard(this, kNoticeBackground);
    m_label->setAlignment(Qt::AlignCenter);
    auto *spinner = new ActivityIndicator;
    spinner->startAnimating();
    m_spinner = spinner;
    column({stretch(), m_label, centered(m_spinner), stretch()}).spacing(8).margins(14, 4).into(this);
}

void KVQContentSliderLoadingCell::finishWithText(const LFLocalizationAndAccessibility &text) {
    lf_applyLocalizationAndAccessibility(m_label, text);
    m_spinner->hide();
}

} // namespace qh
