#pragma once

#include "kit/controls/Button.h"

#include <QList>

namespace qh {

enum class CardButtonType {
    Notes = 1,
    Bookmark = 2,
    Reminder = 4,
    Map = 8,
    Photo = 16,
    Messaging = 32,
    Contact = 64,
    Location = 128,
    ImageMaps = 256,
    Share = 512,
};
using CardButtonTypes = QList<CardButtonType>;

/// An icon in a card's footer, in the theme's pictures.
class KVQCardViewButton : public Button {
public:
    explicit KVQCardViewButton(CardButtonType type, QWidget *parent = nullptr);

    CardButtonType type() const { return m_type; }
    /// There is a note, a bookmark or a reminder.
    bool isActive() const { return m_isActive; }
    /// Shown on the next turn of the main queue.
    void setActive(bool isActive);

private:
    void applyTheme();

    CardButtonType m_type;
    bool m_isActive = false;
};

/// A card's footer: buttons of equal width on a themed strip.
class KVQCardViewButtonRow : public View {
public:
    static constexpr int kHeight = 47;
    /// Of the strip's lower corners.
    static constexpr qreal kCornerRadius = 4;

    explicit KVQCardViewButtonRow(const CardButtonTypes &types = {}, QWidget *parent = nullptr);

    Signal<KVQCardViewButton *> buttonTapped;

    const QList<KVQCardViewButton *> &buttons() const { return m_buttons; }
    /// The first of that type, or null.
    KVQCardViewButton *buttonOfType(CardButtonType type) const;
    /// Replaces the buttons.
    void setButtonRowType(const CardButtonTypes &types);

protected:
    void draw(QPainter &painter) override;
    /// Keeps the separators this far from the strip's top and bottom.
    void setSeparatorInset(int inset) { m_separatorInset = inset; }

private:
    QList<KVQCardViewButton *> m_buttons;
    Image m_background;
    int m_separatorInset = 0;
};

} // namespace qh
