/*
 * Lays out tokens and a search field in wrapping lines inside a scrolling box, and turns taps,
 * backspaces and typing into calls to the delegate. reloadData fetches the tokens from the data
 * source; their signals are matched to an index when they arrive. The bar drops no token on its
 * own: the delegate changes its data and has the bar reload. Heights and positions both come from
 * flow(), so the height asked for agrees with the layout.
 */
#include "features/appointments/KVQRecipientBar.h"

#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

namespace qh {
namespace {

/// Around the bordered box, inside it, and between tokens and lines.
constexpr int kMargin = 5;
constexpr int kInset = 5;
constexpr int kSpacing = 5;
constexpr QMargins kImageInsets{5, 5, 5, 5};
constexpr QMargins kLabelInsets{5, 5, 5, 5};

const QColor kBorderColor{0, 0, 0, 26};
const QColor kBackgroundColor{0, 0, 0, 5};
const QColor kSelectedBackgroundColor = QColor::fromRgbF(0.1f, 0.3f, 0.9f, 0.75f);

// Both keys remove a selected token, while the empty text field reacts to Backspace alone.
bool isBackspace(const QKeyEvent *event) {
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
}

} // namespace

KVQRecipientCell::KVQRecipientCell(QWidget *parent)
    : View(parent), m_imageView(new ImageView), m_textLabel(new Label({}, style::font(13), QColor(0, 0, 0, 204))) {
    m_imageView->setParent(this);
    m_textLabel->setParent(this);
    m_imageView->setFixedSize(kAvatarImageSize);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setCursor(Qt::PointingHandCursor);
}

// Selection and keyboard focus go together, since the token must receive the key press that
// deletes it. Deselecting gives up the focus only if this token holds it, so the text field keeps
// its own.
void KVQRecipientCell::setSelected(bool selected) {
    m_isSelected = selected;
    m_textLabel->setTextColor(selected ? QColor(255, 255, 255, 204) : QColor(0, 0, 0, 204));
    setFocusPolicy(selected ? Qt::StrongFocus : Qt::NoFocus);
    if (selected)
        setFocus(Qt::OtherFocusReason);
    else if (hasFocus())
        clearFocus();
    update();
}

// The image with its insets takes 24 + 5 + 5 = 34 each way. A label 60 wide and 16 high gives 34 +
// 60 + 10 = 104 by 34, as the image decides the height.
QSize KVQRecipientCell::sizeHint() const {
    const QSize label = m_textLabel->sizeHint();
    const int imageWidth = kAvatarImageSize.width() + kImageInsets.left() + kImageInsets.right();
    const int imageHeight = kAvatarImageSize.height() + kImageInsets.top() + kImageInsets.bottom();
    return {imageWidth + label.width() + kLabelInsets.left() + kLabelInsets.right(),
            std::max(imageHeight, label.height() + kLabelInsets.top() + kLabelInsets.bottom())};
}

void KVQRecipientCell::draw(QPainter &painter) {
    // Drawn in by half the pen's width, so that the outline is not cut off at the widget's edge.
    const QRectF capsule = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const qreal radius = capsule.height() / 2;
    painter.setPen(QPen(kBorderColor, 0.5));
    painter.setBrush(m_isSelected ? kSelectedBackgroundColor : kBackgroundColor);
    painter.drawRoundedRect(capsule, radius, radius);
}

void KVQRecipientCell::layoutSubviews() {
    const QRect inner = rect() - kImageInsets;
    const int side = std::min({kAvatarImageSize.width(), inner.width(), inner.height()});
    m_imageView->setGeometry(inner.left(), inner.top() + (inner.height() - side) / 2, side, side);
    QRect area = rect() - kLabelInsets;
    // right() is the last pixel inside the image, hence the + 1. At the hinted height the image
    // covers 5 to 28, and the label starts at 29 + 5 = 34.
    area.setLeft(m_imageView->geometry().right() + 1 + kLabelInsets.left());
    const int height = std::min(area.height(), m_textLabel->sizeHint().height());
    m_textLabel->setGeometry(area.left(), area.top() + (area.height() - height) / 2, area.width(), height);
}

void KVQRecipientCell::mousePressEvent(QMouseEvent *event) {
    m_isPressed = true;
    event->accept();
}

// A tap needs both press and release on the token; dragging off it before letting go cancels. The
// signal comes last because its handlers can lead to reloadData, which discards this token.
void KVQRecipientCell::mouseReleaseEvent(QMouseEvent *event) {
    const bool isTap = m_isPressed && rect().contains(event->position().toPoint());
    m_isPressed = false;
    event->accept();
    if (isTap)
        tapped.notify();
}

void KVQRecipientCell::keyPressEvent(QKeyEvent *event) {
    if (m_isSelected && isBackspace(event))
        return deletedBackward.notify();
    // A token takes no typing; the rest goes on, so that Escape still leaves the screen.
    View::keyPressEvent(event);
}

KVQRecipientTextField::KVQRecipientTextField(QWidget *parent) : TextField({}, parent) {
    setPlain();
}

// Checked before the base class handles the key, so the backspace that deletes the last letter
// does not count; only the next one does.
void KVQRecipientTextField::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Backspace && text().isEmpty()) {
        event->accept();
        return deletedBackwardWhileEmpty.notify();
    }
    TextField::keyPressEvent(event);
}

// The content sits inside the viewport, which clips it, so scrolling only means moving the
// content.
KVQRecipientBar::KVQRecipientBar(QWidget *parent)
    : View(style::kBackground, parent), m_viewport(new View(this)), m_content(new QWidget(m_viewport)),
      m_textField(new KVQRecipientTextField(m_content)) {
    m_textField->setObjectName(u"recipient_bar_search_field"_s);
    // m_text is the last accepted text. On a full bar holding "an", "ann" is put back to "an",
    // while "a" is accepted. A replacement of equal length is refused too.
    m_textField->edited.connect(this, [this](const QString &text) {
        // A full bar takes only edits that shorten its text, however they come: keys, input methods or a paste.
        if (isFull() && text.size() >= m_text.size())
            return m_textField->setText(m_text);
        m_text = text;
        refreshFieldFocusPolicy();
        m_delegate->recipientBarDidChangeText(*this, text);
    });
    m_textField->submitted.connect(this, [this] {
        if (!m_text.isEmpty())
            m_delegate->recipientBarDidSelectText(*this, m_text);
    });
    m_textField->beganEditing.connect(this, [this] { deselectAll(); });
    // The first backspace in an empty field only selects the last token. That token then has the
    // focus, so the second one asks for its removal.
    m_textField->deletedBackwardWhileEmpty.connect(this, [this] {
        if (!m_tokens.isEmpty())
            selectItem(int(m_tokens.size()) - 1);
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void KVQRecipientBar::setText(const QString &text) {
    m_text = text;
    m_textField->setText(text);
}

void KVQRecipientBar::setMaximumVisibleLines(int lines) {
    // A negative number becomes 0 and so lifts the limit.
    m_maximumVisibleLines = std::max(lines, 0);
    updateGeometry();
    setNeedsLayout();
}

// The list is emptied before the old tokens go, so a late signal from one of them finds no index
// and is ignored. New tokens come in its place, so any selection has to be made again afterwards.
void KVQRecipientBar::reloadData() {
    // A token may be asking for its own removal right now.
    for (KVQRecipientCell *token : std::exchange(m_tokens, {})) {
        token->hide();
        token->deleteLater();
    }
    const int count = m_dataSource->numberOfItemsInRecipientBar(*this);
    for (int index = 0; index < count; ++index) {
        KVQRecipientCell *cell = m_dataSource->recipientBarCellAtIndex(*this, index);
        // The delegate is given positions in m_tokens. They agree with the data source's indexes
        // only if it returns a cell for each one.
        if (!cell)
            continue;
        cell->setParent(m_content);
        // The handlers hold the cell, not its index, and look up the position when the signal
        // comes.
        cell->tapped.connect(cell, [this, cell] { tokenTapped(cell); });
        cell->deletedBackward.connect(cell, [this, cell] { tokenDeletedBackward(cell); });
        cell->show();
        m_tokens.append(cell);
    }
    refreshFieldFocusPolicy();
    updateGeometry();
    // Laid out at once, because selectItem reads the tokens' geometry and may be called right
    // after a reload.
    layoutSubviews();
}

// A full bar takes no typing, but what is typed already can still be deleted.
void KVQRecipientBar::refreshFieldFocusPolicy() {
    m_textField->setFocusPolicy(isFull() && m_textField->text().isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
}

std::optional<int> KVQRecipientBar::selectedIndex() const {
    for (int index = 0; index < m_tokens.size(); ++index) {
        if (m_tokens[index]->isSelected())
            return index;
    }
    return std::nullopt;
}

// Deselects the others first, so at most one token is selected. An index out of range leaves the
// selection as it was.
void KVQRecipientBar::selectItem(int index) {
    if (index < 0 || index >= m_tokens.size())
        return;
    for (KVQRecipientCell *token : m_tokens)
        token->setSelected(false);
    m_tokens[index]->setSelected(true);
    // The selected token comes into view, against the bottom edge.
    const QRect token = m_tokens[index]->geometry();
    // Token positions are relative to the content, so adding the offset gives the place in the
    // viewport. With a viewport 100 high and a token ending at 140, the offset becomes 100 - 140 -
    // 5 = -45 and the token ends at 95.
    const int visible = m_viewport->height();
    if (token.bottom() + m_contentOffset > visible || token.top() + m_contentOffset < 0)
        setContentOffset(std::min(0, visible - token.bottom() - kInset));
}

void KVQRecipientBar::deselectAll() {
    for (KVQRecipientCell *token : m_tokens)
        token->setSelected(false);
}

void KVQRecipientBar::endEditing() {
    deselectAll();
    m_textField->clearFocus();
}

void KVQRecipientBar::tokenTapped(KVQRecipientCell *cell) {
    const int index = int(m_tokens.indexOf(cell));
    if (index < 0 || !m_delegate->recipientBarShouldSelectItem(*this, index))
        return;
    selectItem(index);
    m_delegate->recipientBarDidSelectItem(*this, index);
}

// After the last of three tokens is deleted, the second is selected. If the delegate refuses to
// remove the first, it stays selected and the field does not take the focus.
void KVQRecipientBar::tokenDeletedBackward(KVQRecipientCell *cell) {
    const int index = int(m_tokens.indexOf(cell));
    if (index < 0)
        return;
    // The delegate may close the screen and destroy the bar, so no member may be touched after the
    // call until this pointer is checked.
    const QPointer<KVQRecipientBar> bar = this;
    m_delegate->recipientBarDidDeleteItem(*this, index);
    if (!bar)
        return;
    // Backspace walks back through the tokens; from the first one it returns to the field.
    if (index > 0)
        selectItem(index - 1);
    else if (!selectedIndex())
        m_textField->setFocus(Qt::OtherFocusReason);
}

// Works from the size hints alone and moves nothing, so it can be asked about any width. At 320
// the lines are 300 wide: two tokens of 104 end at 218 with spacing, leaving 82 for the field. A
// third would reach 322 and starts a new line.
KVQRecipientBar::Flow KVQRecipientBar::flow(int width) const {
    Flow result;
    // Never narrower than the field's minimum, so a bar without a width yet still gets usable
    // sizes.
    const int inner = std::max(width - 2 * (kMargin + kInset), kMinimumFieldWidth);
    int lineHeight = m_textField->sizeHint().height();
    for (const KVQRecipientCell *token : m_tokens)
        lineHeight = std::max(lineHeight, token->sizeHint().height());
    int x = 0;
    int y = 0;
    const auto newLine = [&] {
        result.lineBottoms.append(y + lineHeight);
        x = 0;
        y += lineHeight + kSpacing;
    };
    for (const KVQRecipientCell *token : m_tokens) {
        const QSize size = token->sizeHint();
        const int tokenWidth = std::min(size.width(), inner);
        // The test for x keeps an overlong token from leaving an empty line above it; it is cut to
        // the line's width instead.
        if (x > 0 && x + tokenWidth > inner)
            newLine();
        result.tokens.append(
            QRect(kInset + x, kInset + y + (lineHeight - size.height()) / 2, tokenWidth, size.height()));
        x += tokenWidth + kSpacing;
    }
    if (x > 0 && inner - x < kMinimumFieldWidth)
        newLine();
    result.field = QRect(kInset + x, kInset + y, inner - x, lineHeight);
    // newLine records only lines that are closed, so the last is added here. There is thus one
    // bottom for each line, even without tokens.
    result.lineBottoms.append(y + lineHeight);
    result.contentHeight = y + lineHeight + 2 * kInset;
    return result;
}

int KVQRecipientBar::visibleHeight(const Flow &flow) const {
    if (m_maximumVisibleLines == 0 || flow.lineBottoms.size() <= m_maximumVisibleLines)
        return flow.contentHeight;
    return flow.lineBottoms.at(m_maximumVisibleLines - 1) + 2 * kInset;
}

int KVQRecipientBar::heightForWidth(int width) const {
    return visibleHeight(flow(width)) + 2 * kMargin;
}

QSize KVQRecipientBar::sizeHint() const {
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}

// The minimum height is the full wanted height, so a layout does not squeeze the lines.
QSize KVQRecipientBar::minimumSizeHint() const {
    return {kMinimumFieldWidth + 2 * (kMargin + kInset), heightForWidth(width())};
}

void KVQRecipientBar::layoutSubviews() {
    const Flow placed = flow(width());
    for (int index = 0; index < m_tokens.size(); ++index)
        m_tokens[index]->setGeometry(placed.tokens.value(index));
    m_textField->setGeometry(placed.field);
    m_contentHeight = placed.contentHeight;
    m_lineCount = int(placed.lineBottoms.size());
    m_viewport->setGeometry(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
    m_content->resize(m_viewport->width(), m_contentHeight);
    // Comes after the viewport and content height are set, since both bound the offset. When
    // tokens have gone, this pulls the content back so that no gap stays below it.
    setContentOffset(m_contentOffset);
    // A new width can change the number of lines. Asking only when the height differs lets the
    // layout come to rest.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

void KVQRecipientBar::scrollToBottom() {
    setContentOffset(m_viewport->height() - m_contentHeight);
}

void KVQRecipientBar::setContentOffset(int offset) {
    // 0 shows the top and negative values scroll down: content of 161 in a viewport of 122 allows
    // -39 to 0. The inner min keeps the lower bound from passing 0 when everything fits, as
    // std::clamp requires.
    m_contentOffset = std::clamp(offset, std::min(0, m_viewport->height() - m_contentHeight), 0);
    m_content->move(0, m_contentOffset);
}

void KVQRecipientBar::wheelEvent(QWheelEvent *event) {
    // A usual wheel notch of 120 moves the content by 30 pixels. The event is accepted even at
    // either end, so a surrounding scroll view does not move instead.
    setContentOffset(m_contentOffset + event->angleDelta().y() / 4);
    event->accept();
}

void KVQRecipientBar::draw(QPainter &painter) {
    // Half a pixel outside the viewport, so the border lies around it and is not covered by it.
    const QRectF box = QRectF(m_viewport->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5);
    painter.setPen(QPen(kBorderColor, 1));
    painter.setBrush(style::kBackground);
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(QPen(QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.9f), 1));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

} // namespace qh
