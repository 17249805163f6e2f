#include "lists/filters/KVQCurrentFilterBarView.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "theme/Theming.h"

namespace qh {

namespace {

constexpr int kHeight = 36;
constexpr int kTextSize = 13;

} // namespace

KVQCurrentFilterBarView::KVQCurrentFilterBarView(QWidget *parent)
    : View(parent), m_filterLabel(new Label({}, style::font(kTextSize))) {
    auto *removeButton = new Button(Image::glyph(u"close-circle-outline"_s, 22), u"Remove filter"_s);
    removeButton->setFixedSize(style::kTouchTarget, kHeight);
    removeButton->tapped.connect(this, [this] { removeFilterButtonTapped.notify(); });

    setBackgroundColorWithThemeKey(this, themeKey::kNavBarBackground);
    setTextColorWithThemeKey(m_filterLabel, themeKey::kNavBarText);
    setTitleColorWithThemeKey(removeButton, themeKey::kNavBarText);

    setFixedHeight(kHeight);
    row({grow(m_filterLabel), removeButton}).margins({style::kMargin, 0, 4, 0}).into(this);
    hide();
}

void KVQCurrentFilterBarView::setFilterOptionViewModel(const FilterOptionPtr &option) {
    const QString description = option ? option->filterValueListDisplay() : QString();
    const QString prefix = QuillhavenStrings::CurrentFilterLabel() + u' ';
    QTextCharFormat bold;
    bold.setFont(style::boldFont(kTextSize));
    m_filterLabel->setText(prefix + description, {{int(prefix.size()), int(description.size()), bold}});
    setHidden(description.isEmpty());
}

} // namespace qh
