#pragma once

#include "events/directory/KVQEventDirectoryItem.h"
#include "kit/scrolling/Cell.h"

namespace qh {

class ImageView;
class Label;
class ProgressBar;

/// The colour of the directory's dates, timeline and explanations.
QColor directoryTextColor();

/// An event's icon, name and place, with the state of its download.
class KVQCardView : public View {
public:
    KVQCardView();

    void showItem(const KVQEventDirectoryItem &item, const EventRowState &state);
    /// The bar takes the place of the last line of text. Nothing, or nearly 1, takes it away.
    void updateProgress(std::optional<float> progress);

protected:
    void paintBackground(QPainter &painter, const QColor &color) const override;

private:
    void setAccessoryType(EventAccessory accessory);

    ImageView *m_imageView;
    Label *m_textLabel;
    Label *m_detailTextLabel;
    Label *m_tertiaryTextLabel;
    ProgressBar *m_progressView;
    /// Holds the bar at the height of the line that it hides, so that the card keeps its size during a download.
    QWidget *m_progressLine;
    ImageView *m_accessoryView;
};

/// A stretch of the timeline at the directory's left edge: a bar, broken by a bullet where there is a date.
class KVQBulletView : public View {
public:
    struct Look {
        bool hasBullet = false;
        bool isCurrentEvent = false;
        bool continuesBelow = true;
    };

    KVQBulletView();
    void setLook(Look look);

protected:
    void draw(QPainter &painter) override;

private:
    const QColor m_color = directoryTextColor();
    Look m_look;
};

/// One date on the timeline, with its event's card.
class KVQEventDirectoryCell : public Cell {
public:
    KVQEventDirectoryCell();

    /// The gap between past, current and future events.
    static QWidget *separatorViewWithBar(bool showsBar);

    void showItem(const KVQEventDirectoryItem &item, const EventRowState &state);
    KVQCardView *cardView() const { return m_cardView; }
    void setHighlighted(bool highlighted) override;

private:
    KVQBulletView *m_bulletView;
    Label *m_headerLabel;
    KVQCardView *m_cardView;
};

/// Says why the timeline ends here.
class KVQEventDirectoryFooterView : public View {
public:
    KVQEventDirectoryFooterView();

    static QString descriptionLabelString();
    /// The text can change with the network and the events stored, after the footer was made.
    void refreshDescriptionText();

private:
    Label *m_descriptionLabel;
};

} // namespace qh
