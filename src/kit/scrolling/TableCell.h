#pragma once

#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/Cell.h"

namespace qh {

/// The standard row: an image, a title over a subtitle, a value on the right and an accessory, each of which takes no
/// room while empty. They are all emptied for reuse. For a row of your own, derive from Cell.
class TableCell : public Cell {
public:
    enum class Accessory { None, Disclosure, Checkmark };

    explicit TableCell(QWidget *parent = nullptr);

    void setTitle(const QString &title) { m_titleLabel->setText(title); }
    void setSubtitle(const QString &subtitle);
    void setValue(const QString &value);
    /// Shown at the image's own size, unless the image view has been given a fixed one.
    void setImage(const Image &image);
    Accessory accessory() const { return m_accessory; }
    void setAccessory(Accessory accessory);
    QWidget *accessoryView() const { return m_accessoryView; }
    /// A control at the end of the row. The one before is deleted, as this one is when the cell is reused.
    void setAccessoryView(QWidget *view);
    /// The colour of the checkmark and of a template image.
    void setTintColor(const QColor &color);

    Label *titleLabel() const { return m_titleLabel; }
    Label *subtitleLabel() const { return m_subtitleLabel; }
    Label *valueLabel() const { return m_valueLabel; }
    ImageView *imageView() const { return m_imageView; }

protected:
    void prepareForReuse() override;

private:
    friend class TableView;

    /// Keeps the content clear of a section index.
    void setTrailingRoom(int room);

    ImageView *m_imageView = new ImageView;
    Label *m_titleLabel = new Label;
    Label *m_subtitleLabel = new Label({}, style::font(13), style::kSecondaryText);
    Label *m_valueLabel = new Label({}, style::font(), style::kSecondaryText);
    ImageView *m_markView = new ImageView;
    QPointer<QWidget> m_accessoryView;
    Accessory m_accessory = Accessory::None;
};

/// The chevron of a row that leads on, as a template.
Image disclosureImage();

} // namespace qh
