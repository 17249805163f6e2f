/*
 * Builds the frame that card cells share: a rounded content view inset in its row, with a
 * subclass's content above a footer of buttons. The constructor makes the footer and leaves it
 * hidden, setContent lays it out under the content, and configureButtonRowWithButtons fills it and
 * decides whether it shows. Button taps and the question of which buttons are active both go to
 * the delegate. The static helpers fill a view and hide it when its text or asset is absent.
 */
#include "cards/cells/KVQCardViewCell.h"

#include "cards/controls/KVQCardAccessoryView.h"
#include "foundation/strings/Strings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/SectionIndex.h"
#include "theme/images/ImageLoading.h"

namespace qh {
namespace {

/// The highlighted card picture's colour.
constexpr QColor kHighlightedCardColor{0xec, 0xec, 0xf1};

} // namespace

KVQCardViewCell::KVQCardViewCell(QWidget *parent)
    : Cell(parent), m_cardContentView(new View(style::kBackground)), m_buttonRow(new KVQCardViewButtonRow),
      m_buttonRowHolder(
          column({m_buttonRow}).margins({kButtonRowInset, 0, kButtonRowInset, kButtonRowInset}).toWidget()) {
    setHighlightColor(style::kClear);
    m_cardContentView->setCornerRadius(kCornerRadius);
    column({m_cardContentView}).margins(cardContentViewInsets()).into(this);

    m_buttonRowHolder->setParent(m_cardContentView);
    m_buttonRowHolder->hide();
    m_buttonRow->buttonTapped.connect(
        this, [this](KVQCardViewButton *button) { m_delegate->cardViewButtonTapped(*this, *button); });
}

void KVQCardViewCell::configureButtonRowWithButtons(const CardButtonTypes &types, const LFEntity &entity) {
    m_buttonRow->setButtonRowType(types);
    m_buttonRowHolder->setVisible(!types.isEmpty());
    // setButtonRowType has just made these buttons anew, so none of them carries a state over from
    // the last filling.
    for (KVQCardViewButton *button : m_buttonRow->buttons())
        button->setActive(m_delegate->cardViewButtonShouldBeActive(button->type(), entity));
}

void KVQCardViewCell::setSelected(bool selected) {
    Cell::setSelected(selected);
    m_cardContentView->setBackgroundColor(selected && showsSelected() ? kHighlightedCardColor : style::kBackground);
}

void KVQCardViewCell::setContent(const Stack &content) {
    column({content, m_buttonRowHolder}).into(m_cardContentView);
}

void KVQCardViewCell::keepClearOfSectionIndex() {
    QMargins margins = layout()->contentsMargins();
    // Set from the constant inset, not added to the present margin, so that a second call does not
    // narrow the card further. The top margin is kept, so this and setSpaceAbove can be called in
    // either order.
    margins.setRight(cardContentViewInsets().right() + SectionIndex::kRowClearance);
    layout()->setContentsMargins(margins);
}

void KVQCardViewCell::setSpaceAbove(int space) {
    QMargins margins = layout()->contentsMargins();
    margins.setTop(space);
    layout()->setContentsMargins(margins);
}

Label *KVQCardViewCell::makeTitleLabel() {
    return new Label({}, style::boldFont(15), style::kText, 2);
}

Label *KVQCardViewCell::makeSubtitleLabel() {
    return new Label({}, style::font(13), style::kSecondaryText, 0);
}

ImageView *KVQCardViewCell::makeHeaderImageView(int height) {
    auto *view = new ImageView;
    view->setFixedHeight(height);
    // With its width ignored, a wide picture cannot widen the card; it takes what the layout
    // gives.
    view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return view;
}

void KVQCardViewCell::showText(Label *label, const MaybeText &text) {
    label->setText(text.value_or(QString()));
    label->setVisible(lf_hasText(text));
}

void KVQCardViewCell::showAccessory(KVQCardAccessoryView *view, const MaybeText &text) {
    view->setText(text.value_or(QString()));
    // The view's own setText hides just the label when the text is empty, so the icon would stay
    // if the whole view were not hidden here.
    view->setVisible(lf_hasText(text));
}

void KVQCardViewCell::showAsset(ImageView *view, const std::shared_ptr<Asset> &asset) {
    loadAssetImage(view, asset, asset ? Image::filled(style::kFill) : Image());
    view->setVisible(asset != nullptr);
}

} // namespace qh
