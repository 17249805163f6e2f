#include "detail/sections/related/LFDetailTagsSectionViewModel.h"

#include "detail/cells/LFDetailCellView.h"
#include "detail/engine/LFDetailReusableViewTypeMap.h"
#include "detail/sections/SectionParts.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "kit/controls/Label.h"
#include "model/schedule/Tag.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Theming.h"

namespace qh {
namespace {

class LFDetailTagCellViewModel : public LFRelatedCellViewModel {
public:
    static inline const QString kTypeName = u"TagCell"_s;
    using LFRelatedCellViewModel::LFRelatedCellViewModel;

    QString displayName() const { return entityAs<Tag>().name.value_or(QString()); }

    QString typeName() const override { return kTypeName; }
    bool isSelectable() const override { return true; }

    void didSelect() override {
        const Value::Object properties =
            detailMetricProperties(sectionViewModel()->subject(), {{"tag_name", displayName()}});
        openFromDetailPage(entityAs<Tag>().launchUrl());
        KVQMetricsManager::sharedInstance().logMetric(u"event_tag_tapped"_s, properties);
    }
};

class LFDetailTagCell : public LFDetailCellView {
public:
    LFDetailTagCell() {
        setCornerRadius(8);
        fill(this, m_tagDisplayNameLabel, {12, 8, 12, 8});
        followTheme(this, [this] {
            setBackgroundColor(style::faded(themeAccentColor(), 0.1));
            m_tagDisplayNameLabel->setTextColor(themeAccentColor());
        });
    }

private:
    void refreshViews() override {
        m_tagDisplayNameLabel->setText(viewModel<LFDetailTagCellViewModel>().displayName());
    }

    QSize sizeThatFits(int width) override {
        const int chipWidth = std::min(fittingSize(this).width(), width);
        return {chipWidth, fittingHeight(this, chipWidth)};
    }

    Label *m_tagDisplayNameLabel = detailTitleLabel(u"detail_tag_name_label"_s);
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
    return {tags.begin(), tags.end()};
}

auto LFDetailTagsSectionViewModel::cellViewModelForEntity(const EntityPtr &entity) const -> RowPtr {
    return std::make_shared<LFDetailTagCellViewModel>(entity);
}

} // namespace qh
