#pragma once

#include "cards/controls/KVQCardAccessoryView.h"

namespace qh {

class Button;

/// The control attribute that holds the star tapped, from 1.
inline const QString kUserRatingAttribute = u"user_rating"_s;

/// Five stars. A tap only reports: they show what `setRating` says was stored.
class KVQRatingsView : public View, public KVQCardAccessoryControl {
public:
    explicit KVQRatingsView(QWidget *parent = nullptr);

    Signal<> tapped;

    int rating() const { return m_rating; }
    void setRating(int rating);

    AccessoryControlType accessoryControlType() const override { return AccessoryControlType::Rating; }
    Value::Object controlAttributes() const override { return m_attributes; }

private:
    QList<Button *> m_stars;
    Value::Object m_attributes;
    int m_rating = 0;
};

} // namespace qh
