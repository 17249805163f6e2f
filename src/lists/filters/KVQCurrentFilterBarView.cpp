/*
 * Builds a one-line strip with a text label and a round remove button, and fills the label from a
 * filter option. The constructor fixes all sizes from the label's line height. Each call of the
 * setter then rewrites the text and decides whether the strip is visible. The strip neither
 * watches the option nor clears it: a tap on the button only notifies the signal, and the owner
 * must call the setter again after the option's value changes.
 */
#include "lists/filters/KVQCurrentFilterBarView.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

#include <QAbstractButton>
#include <QPainter>

namespace qh {

namespace {

constexpr int kTextSize = 12;
constexpr qreal kLabelInset = 7.5;
constexpr int kButtonTrailing = 10;
constexpr qreal kButtonShare = 0.7;
constexpr qreal kPressedOpacity = 0.6;

/// A round button with a cross, drawn in one colour; it dims while pressed.
class KVQRemoveFilterButton : public QAbstractButton {
public:
    explicit KVQRemoveFilterButton(QWidget *parent = nullptr) : QAbstractButton(parent) {
        setAccessibleName(u"Remove filter"_s);
        setCursor(Qt::PointingHandCursor);
        followTheme(this, [this] { update(); });
        // The empty overload list picks the update() without arguments, since QWidget has several.
        // The repaint is needed because paintEvent chooses the opacity from isDown().
        connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
        connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const QColor color = themeColor(themeKey::kNavBarText, Qt::black);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? kPressedOpacity : 1);
        // The circle is one pixel smaller than the button, so that its outline, half of which lies
        // outside the path, is not clipped. A 21 pixel button gives a side of 20, offset by 0.5 on
        // each edge.
        const qreal side = std::min(width(), height()) - 1;
        const QRectF circle(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
        painter.setPen(QPen(color, 1));
        painter.setBrush(isChecked() ? style::faded(color, 0.5) : style::kClear);
        painter.drawEllipse(circle);
        // A plus sign turned by 45 degrees, two fifths of the width across.
        const qreal arm = width() * 0.4 * 0.5;
        // The origin moves to the centre before the rotation, so the cross turns about the middle
        // of the button and both strokes can be given as plain offsets from zero.
        painter.translate(QRectF(rect()).center());
        painter.rotate(45);
        painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(-arm, 0), QPointF(arm, 0));
        painter.drawLine(QPointF(0, -arm), QPointF(0, arm));
    }
};

} // namespace

// The bar is as tall as its line of text and 7.5 points above and below it; the button is round, seven tenths of the
// bar's height across.
KVQCurrentFilterBarView::KVQCurrentFilterBarView(QWidget *parent)
    : View(parent), m_filterLabel(new Label({}, style::font(kTextSize, QFont::Light))) {
    auto *removeButton = new KVQRemoveFilterButton;
    removeButton->setFocusPolicy(Qt::StrongFocus);
    connect(removeButton, &QAbstractButton::clicked, this, [this] { removeFilterButtonTapped.notify(); });

    setBackgroundColorWithThemeKey(this, themeKey::kNavBarBackground);
    setTextColorWithThemeKey(m_filterLabel, themeKey::kNavBarText);

    // The two insets are added before the conversion to int, so their halves are not lost: a line
    // height of 15 gives 15 + 15 = 30, and the button becomes 0.7 * 30 = 21.
    const int height = m_filterLabel->lineHeight() + int(2 * kLabelInset);
    const int button = qRound(kButtonShare * height);
    removeButton->setFixedSize(button, button);
    setFixedHeight(height);
    row({grow(m_filterLabel), space(8), removeButton}).margins({qRound(kLabelInset), 0, kButtonTrailing, 0}).into(this);
    // An explicit hide keeps the bar out of sight when its parent is shown, until a filter with a
    // text is set.
    hide();
}

void KVQCurrentFilterBarView::setFilterOptionViewModel(const FilterOptionPtr &option) {
    const QString description = option ? option->filterValueListDisplay() : QString();
    const QString prefix = QuillhavenStrings::CurrentFilterLabel() + u' ';
    QTextCharFormat bold;
    bold.setFont(style::boldFont(kTextSize));
    // The bold range starts behind the prefix and covers the description alone. With a prefix of 8
    // characters, its space included, and a description of 5, it starts at 8 and is 5 long.
    m_filterLabel->setText(prefix + description, {{int(prefix.size()), int(description.size()), bold}});
    // A null option and an option whose text is empty both end up here as an empty description,
    // and both hide the bar.
    setHidden(description.isEmpty());
}

} // namespace qh
