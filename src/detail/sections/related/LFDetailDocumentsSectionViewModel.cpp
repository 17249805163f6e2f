/*
 * Lists the documents attached to a record and opens one when its row is tapped. The section reads
 * the record's document assets from the database and wraps each in a row, which supplies the
 * caption, the sort order and the action on a tap. The cell is tied to the row by the type name
 * under which it is registered, and shows nothing but the caption beside a download icon.
 */
#include "detail/sections/related/LFDetailDocumentsSectionViewModel.h"

#include "detail/cells/LFDetailCellView.h"
#include "detail/engine/DetailConstants.h"
#include "detail/engine/LFDetailReusableViewTypeMap.h"
#include "detail/sections/SectionParts.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/urls/UrlText.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/content/Asset.h"
#include "platform/Format.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

class LFDetailDocumentCellViewModel : public LFRelatedCellViewModel {
public:
    static inline const QString kTypeName = u"LFDetailDocumentCellViewModel"_s;
    using LFRelatedCellViewModel::LFRelatedCellViewModel;

    // The cast relies on the section, which makes these rows from assets only. The reference
    // points into the asset and is good for as long as the asset is.
    const MaybeText &caption() const { return entityAs<Asset>().caption; }

    QString typeName() const override { return kTypeName; }
    bool isSelectable() const override { return true; }

    void didSelect() override {
        // A document without an oid is logged and opened with an empty one.
        const QString oid = entity()->oid.value_or(QString());
        KVQMetricsManager::sharedInstance().logCountedMetric(
            u"event_attachment_viewed"_s, detailMetricProperties(sectionViewModel()->subject(), {{"asset_oid", oid}}));
        openFromDetailPage(formatText("kv://document/?assetOid=%@", urlEscape(oid)));
    }

    // `other` must be a row of this same type, as the cast is not checked.
    bool isBefore(const LFDetailCellViewModel &other) const override {
        const auto order =
            compareIgnoringCase(caption(), static_cast<const LFDetailDocumentCellViewModel &>(other).caption());
        // Equal captions are settled by identifier. Two documents both called "Agenda" would
        // otherwise count as equal, and their order could change from one load to the next.
        return order != 0 ? order < 0 : uniqueIdentifier() < other.uniqueIdentifier();
    }
};

class LFDetailDocumentCell : public LFDetailSectionCellView {
public:
    LFDetailDocumentCell() {
        setObjectName(u"detail_document_cell"_s);
        setContent({grow(m_captionLabel), centered(detailIconView(u"detail_download_button_image"_s,
                                                                  u"detail-view/default/icons/icon_download.png"_s))});
    }

private:
    void refreshViews() override {
        // A missing caption is written as empty text, so that a cell used again does not keep the
        // caption of its former row.
        m_captionLabel->setText(viewModel<LFDetailDocumentCellViewModel>().caption().value_or(QString()));
    }

    // Built by the member's initializer, and so ready when the constructor's body puts it into the
    // content.
    Label *m_captionLabel = [] {
        auto *label = new Label({}, lf_bodyTextFont(), lf_mediumDarkGrayColor(), 0);
        label->setObjectName(u"detail_document_label"_s);
        return label;
    }();
};

} // namespace

LFLocalizationAndAccessibility LFDetailDocumentsSectionViewModel::localizationAndAccessibility() const {
    return LFLocalizationAndAccessibilityManager::SessionDetailDocumentsTitle();
}

void LFDetailDocumentsSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFDetailDocumentCell>(LFDetailDocumentCellViewModel::kTypeName);
}

auto LFDetailDocumentsSectionViewModel::relatedItemsInDatabase(KVQDatabase &db) const -> Entities {
    const Asset::List assets =
        Asset::assetsForEntityTableName(subject().tableName, subject().oid, kAssetTypeDocument, db);
    // The assets are handed on as plain entities. Their order here does not matter to `isBefore`,
    // which compares captions.
    return {assets.begin(), assets.end()};
}

auto LFDetailDocumentsSectionViewModel::cellViewModelForEntity(const EntityPtr &entity) const -> RowPtr {
    return std::make_shared<LFDetailDocumentCellViewModel>(entity);
}

} // namespace qh
