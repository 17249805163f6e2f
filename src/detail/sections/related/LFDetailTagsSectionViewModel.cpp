/*
 * Shows a record's tags as rounded chips, each leading to its tag's own page. The section reads
 * the tags from the database and makes a row for each; the row gives the name, the order and the
 * action on a tap. The cell, registered under the row's type name, draws the name and reports a
 * size that hugs it, unlike a row that fills the width.
 */
#include "detail/sections/related/LFDetailTagsSectionViewModel.h"

#include "detail/cells/LFDetailCellView.h"
#include "detail/engine/LFDetailReusableViewTypeMap.h"
#include "detail/sections/SectionParts.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "kit/controls/Label.h"
#include "model/schedule/Tag.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"

namespace qh {
namespace {

class LFDetailTagCellViewModel : public LFRelatedCellViewModel {
public:
    // The name differs from that of the class, which does no harm as long as `typeName` and
    // `registerCells` both take it from here.
    static inline const QString kTypeName = u"TagCell"_s;
    using LFRelatedCellViewModel::LFRelatedCellViewModel;

    // A tag without a name gives an empty string, which sorts ahead of every named tag.
    QString displayName() const { return entityAs<Tag>().name.value_or(QString()); }

    QString typeName() const override { return kTypeName; }
    bool isSelectable() const override { return true; }

    bool isBefore(const LFDetailCellViewModel &other) const override {
        const auto order = displayName().compare(static_cast<const LFDetailTagCellViewModel &>(other).displayName(),
                                                 Qt::CaseInsensitive);
        // Names that differ only in case, such as "Design" and "design", compare as 0, and the
        // identifier then decides. This keeps their order the same each time.
        return order != 0 ? order < 0 : uniqueIdentifier() < other.uniqueIdentifier();
    }

    void didSelect() override {
        // Gathered before the link is opened, so that the metric describes the page on which the
        // tag was tapped, whatever opening the link does to it.
        const Value::Object properties =
            detailMetricProperties(sectionViewModel()->subject(), {{"tag_name", displayName()}});
        openFromDetailPage(entityAs<Tag>().launchUrl());
        KVQMetricsManager::sharedInstance().logMetric(u"event_tag_tapped"_s, properties);
    }
};

class LFDetailTagCell : public LFDetailCellView {
public:
    LFDetailTagCell() {
        setCornerRadius(5);
        setBackgroundColor(lf_mediumGrayColor());
        // The chip darkens while it is touched.
        setHighlightColor(lf_mediumDarkGrayColor());
        // Adding a number to empty margins sets all four sides, so the name has 8 on every side.
        fill(this, m_tagDisplayNameLabel, QMargins() + kChipPadding);
    }

private:
    void refreshViews() override {
        m_tagDisplayNameLabel->setText(viewModel<LFDetailTagCellViewModel>().displayName());
    }

    QSize sizeThatFits(int width) override {
        // A chip is as wide as its name needs, up to the width on offer. With 300 available, a
        // chip that needs 90 gets 90, and one that needs 420 gets 300. The height is then measured
        // at that final width, since a narrowed name may wrap and grow taller.
        const int chipWidth = std::min(fittingSize(this).width(), width);
        return {chipWidth, fittingHeight(this, chipWidth)};
    }

    static constexpr int kChipPadding = 8;

    Label *m_tagDisplayNameLabel = [] {
        auto *label = new Label({}, lf_bodyTextFont(), Qt::white, 0);
        label->setObjectName(u"detail_tag_name_label"_s);
        return label;
    }();
};

} // namespace

LFLocalizationAndAccessibility LFDetailTagsSectionViewModel::localizationAndAccessibility() const {
    return LFLocalizationAndAccessibilityManager::SessionDetailTagsTitle();
}

void LFDetailTagsSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFDetailTagCell>(LFDetailTagCellViewModel::kTypeName);
}

auto LFDetailTagsSectionViewModel::relatedItemsInDatabase(KVQDatabase &db) const -> Entities {
    const Tag::List tags = Tag::objectsForEntityTableName(subject().tableName, subject().oid, db);
    // Only tags go into this list, and the rows depend on it when they cast their entity back to a
    // tag.
    return {tags.begin(), tags.end()};
}

auto LFDetailTagsSectionViewModel::cellViewModelForEntity(const EntityPtr &entity) const -> RowPtr {
    return std::make_shared<LFDetailTagCellViewModel>(entity);
}

} // namespace qh
