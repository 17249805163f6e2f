#pragma once

#include "kit/View.h"

namespace qh {

class Activity;
class Label;
struct LFLocalizationAndAccessibility;

/// A session's name, time and place on a card.
class KVQContentSliderCell : public View {
public:
    KVQContentSliderCell(const Activity &session, QWidget *parent);

protected:
    void layoutSubviews() override;

private:
    Label *m_titleLabel;
    Label *m_dateLabel;
    Label *m_locationLabel;
};

/// The slider's first card, which searches until it is given its text.
class KVQContentSliderLoadingCell : public View {
public:
    explicit KVQContentSliderLoadingCell(QWidget *parent);

    void finishWithText(const LFLocalizationAndAccessibility &text);

protected:
    void layoutSubviews() override;

private:
    Label *m_label;
    QWidget *m_spinner;
};

} // namespace qh
