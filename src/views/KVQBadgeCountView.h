#pragma once

#include "kit/controls/Label.h"

namespace qh {

/// A count on a circle or a pill, up to "99+". It is white on grey unless themed or given other colours.
class KVQBadgeCountView : public Label {
public:
    static constexpr QMargins kDefaultPadding{3, 2, 3, 2};

    explicit KVQBadgeCountView(int count = 0, QWidget *parent = nullptr);

    int count() const { return m_count; }
    /// A negative count is 0.
    void setCount(int count);
    bool shouldHideOnZero() const { return m_hideOnZero; }
    void setHideOnZero(bool hides);
    bool isThemed() const { return m_isThemed; }
    /// Takes the navigation bar's present colours, swapped. It does not follow later changes.
    void setThemed(bool themed);
    void setPadding(const QMargins &padding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;

private:
    void updateVisibility();

    int m_count = 0;
    bool m_hideOnZero = false;
    bool m_isThemed = false;
};

} // namespace qh
