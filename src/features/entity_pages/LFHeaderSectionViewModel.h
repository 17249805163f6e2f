#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"
#include "platform/Text.h"

#include <QColor>

namespace qh {

class Asset;

/// What the top of a page says about its record. What is empty is not shown.
struct PageHeader {
    enum class Style {
        /// A wide picture, with the texts below it.
        Banner,
        /// A round picture or the initials, with the texts centred below it.
        Portrait,
    };

    /// One line with an icon, such as the time or the place.
    struct Fact {
        QString glyph;
        QString text;
        /// The icon's, where it is not the theme's.
        std::optional<QColor> color{};
    };

    Style style = Style::Banner;
    QString title;
    QString subtitle{};
    QList<Fact> facts{};
    /// Why the page shows less than one might expect.
    QStringList notices{};

    // The picture is the first of these that there is.
    std::shared_ptr<Asset> mainAsset{};
    MaybeText avatarUrl{};
    /// A key of the theme's pictures.
    MaybeText iconName{};
};

class LFHeaderCellViewModel : public LFDetailCellViewModel {
public:
    static inline const QString kBannerTypeName = u"LFBannerHeaderCellViewModel"_s;
    static inline const QString kPortraitTypeName = u"LFPortraitHeaderCellViewModel"_s;

    explicit LFHeaderCellViewModel(PageHeader header) : header(std::move(header)) {}

    QString typeName() const override;

    const PageHeader header;
};

/// The first section of an entity's page.
class LFHeaderSectionViewModel : public LFDetailSectionViewModel {
public:
    /// Runs on a worker, and is given the page's record.
    using Reader = std::function<PageHeader(LFEntity &, KVQDatabase &)>;

    LFHeaderSectionViewModel(DetailSubject subject, Reader reader);

    QString uniqueIdentifier() const override { return u"HeaderSection"_s; }
    RowMaker loadData() override;
    void registerCells(LFDetailReusableViewTypeMap &map) const override;

private:
    const Reader m_reader;
};

} // namespace qh
