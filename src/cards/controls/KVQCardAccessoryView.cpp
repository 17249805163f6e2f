#include "cards/controls/KVQCardAccessoryView.h"

#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"

#include <QtMath>

namespace qh {

KVQCardAccessoryView::KVQCardAccessoryView(const Image &icon, AccessoryControlType type)
    : m_type(type), m_label(new Label({}, style::font(13), QColor(110, 110, 110), 0)) {
    // The icon and the first line share their middle: a small icon is set down, a tall one sets the text down.
    const int lineHeight = m_label->lineHeight();
    const int iconHeight = qCeil(icon.size().height());
    auto *iconView = new ImageView(icon, ContentMode::Center);
    iconView->setFixedSize(qCeil(icon.size().width()), iconHeight);
    QWidget *iconColumn = column({iconView}).margins({0, std::max(0, (lineHeight - iconHeight) / 2), 0, 0}).toWidget();
    m_label->setContentsMargins(0, std::max(0, (iconHeight - lineHeight) / 2), 0, 0);
    row({aligned(iconColumn, Qt::AlignTop), grow(m_label)}).spacing(4).into(this);

    if (type != AccessoryControlType::None)
        onTap(this, [this] { tapped.notify(); });
    m_label->hide();
}

void KVQCardAccessoryView::setText(const QString &text) {
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
}

} // namespace qh
