#pragma once

#include "detail/cells/LFDetailCellView.h"

class QBoxLayout;

namespace qh {

class ImageView;
class Label;
struct PageHeader;

/// The top of the page of a session, a place or a free-form page.
class LFBannerHeaderCell : public LFDetailCellView {
public:
    LFBannerHeaderCell();

protected:
    void refreshViews() override;
    QSize sizeThatFits(int width) override;
    void layoutSubviews() override;

private:
    void showPictures(const PageHeader &header);
    void showFacts(const PageHeader &header);

    ImageView *m_banner;
    ImageView *m_icon;
    Label *m_titleLabel;
    QBoxLayout *m_textColumn;
    QWidget *m_facts = nullptr;
};

/// The top of a person's page.
class LFPortraitHeaderCell : public LFDetailCellView {
public:
    LFPortraitHeaderCell();

protected:
    void refreshViews() override;

private:
    void showPortrait(const PageHeader &header);

    ImageView *m_portrait;
    Label *m_titleLabel;
    Label *m_subtitleLabel;
    Label *m_noticeLabel;
};

} // namespace qh
