/*
 * Lays out a row's image, texts, value and mark once, in the constructor, and from then on only
 * fills, shows or hides them. Each setter hides its part when given nothing, which is how an empty
 * part gives up its room. The accessory view is the exception: it is added to the end of the same
 * box layout when set, and deleted when replaced. prepareForReuse() goes through these same
 * setters with empty values.
 */
#include "kit/scrolling/TableCell.h"

#include "kit/Layout.h"

#include <QBoxLayout>
#include <QPainter>

namespace qh {

namespace {

constexpr int kSpacing = 12;
constexpr int kPadding = 10;
/// How much of a value stays in sight beside a long title.
constexpr int kSureValueWidth = 120;

// Drawn in black as a template, so that the shape counts and the colour comes from a tint.
Image stroke(QSizeF size, const QPolygonF &points) {
    return Image::drawn(size,
                        [points](QPainter &painter, const QRectF &) {
                            painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                            painter.drawPolyline(points);
                        })
        .asTemplate();
}

Image checkmarkImage() {
    static const Image image = stroke({16, 14}, QList<QPointF>{{1.5, 7.5}, {6, 12}, {14.5, 2}});
    return image;
}

} // namespace

Image disclosureImage() {
    static const Image image = stroke({8, 14}, QList<QPointF>{{1.5, 2}, {6.5, 7}, {1.5, 12}});
    return image;
}

TableCell::TableCell(QWidget *parent) : Cell(parent) {
    setBackgroundColor(style::kBackground);
    setMinimumHeight(48);
    setTintColor(style::kTint);
    m_valueLabel->setAlignment(Qt::AlignRight);
    m_subtitleLabel->setContentsMargins(0, 2, 0, 0);
    for (ImageView *view : {m_imageView, m_markView})
        view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The stretches above and below keep the title centred in the row, with or without a subtitle.
    const Stack texts = column({stretch(), m_titleLabel, m_subtitleLabel, stretch()});
    row({m_imageView, texts, m_valueLabel, m_markView}).spacing(kSpacing).margins(style::kMargin, kPadding).into(this);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // A new cell starts as empty as a reused one. The call is qualified since a derived class's
    // override cannot be reached from a constructor.
    TableCell::prepareForReuse();
}

void TableCell::setSubtitle(const QString &subtitle) {
    m_subtitleLabel->setText(subtitle);
    m_subtitleLabel->setHidden(subtitle.isEmpty());
}

void TableCell::setValue(const QString &value) {
    m_valueLabel->setText(value);
    // The hint is that of the text just set, so this comes after setText(). A value 60 wide keeps
    // all of it, while one 200 wide can be squeezed to 120.
    m_valueLabel->setMinimumWidth(std::min(m_valueLabel->sizeHint().width(), kSureValueWidth));
    m_valueLabel->setHidden(value.isEmpty());
}

void TableCell::setImage(const Image &image) {
    m_imageView->setImage(image);
    m_imageView->setHidden(!image);
    // The separator starts where the title does: an image 30 wide gives kMargin + 30 + 12.
    setSeparatorInset(image ? std::optional(style::kMargin + fittingSize(m_imageView).width() + kSpacing)
                            : std::nullopt);
}

void TableCell::setAccessory(Accessory accessory) {
    m_accessory = accessory;
    m_markView->setImage(accessory == Accessory::Checkmark
                             ? checkmarkImage()
                             : disclosureImage().tinted(style::faded(style::kPlaceholder, 0.75)));
    m_markView->setHidden(accessory == Accessory::None);
    setAccessibleDescription(accessory == Accessory::Checkmark ? u"Selected"_s : QString());
}

void TableCell::setAccessoryView(QWidget *view) {
    // Setting the same view again must stop here, or it would be deleted below and then kept.
    if (view == m_accessoryView)
        return;
    if (m_accessoryView) {
        m_accessoryView->hide();
        // Deleted later rather than now, so that a control can be replaced from within its own
        // signal.
        m_accessoryView->deleteLater();
    }
    m_accessoryView = view;
    if (view) {
        // The cast relies on the row() built in the constructor having installed a box layout.
        static_cast<QBoxLayout *>(layout())->addWidget(view, 0, Qt::AlignVCenter);
        view->show();
    }
}

void TableCell::setTintColor(const QColor &color) {
    m_imageView->setTintColor(color);
    m_markView->setTintColor(color);
}

void TableCell::setTrailingRoom(int room) {
    layout()->setContentsMargins(style::kMargin, kPadding, style::kMargin + room, kPadding);
}

// Colours, fonts and sizes given to the parts are not reset here, so they carry over to the cell's
// next row.
void TableCell::prepareForReuse() {
    setTitle({});
    setSubtitle({});
    setValue({});
    setImage({});
    setAccessory(Accessory::None);
    setAccessoryView(nullptr);
}

} // namespace qh
