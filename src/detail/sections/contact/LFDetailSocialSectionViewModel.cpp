/*
 * Shows a centred row of icon buttons that open a record's social profiles. The section yields the
 * record when it is a KVQContactable with a social profile, and wraps it in one row. The cell
 * builds a button for each entry of kNetworks up front and, at each refresh, shows those for which
 * the record has a link. A tap goes back to the current row, which logs the action and opens the
 * link.
 */
#include "detail/sections/contact/LFDetailSocialSectionViewModel.h"

#include "database/LFEntity.h"
#include "detail/cells/LFDetailCellView.h"
#include "detail/engine/LFDetailReusableViewTypeMap.h"
#include "detail/sections/SectionParts.h"
#include "foundation/strings/Strings.h"
#include "kit/controls/Button.h"
#include "model/people/KVQContactable.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"
#include "theme/images/Images.h"

#include <QPainter>

namespace qh {
namespace {

// The member pointer says which link of a record belongs to the network, so one loop serves them
// all without a case for each.
struct Network {
    const char *name;
    const char *title;
    const char *icon;
    MaybeText KVQContactableUrl::*link;
};

// The order here is the order of the buttons. The cell also pairs buttons with entries by index.
constexpr std::array kNetworks{
    Network{"linkedin", "LinkedIn", "detail-view/linkedin_icon.png", &KVQContactableUrl::linkedinUrl},
    Network{"facebook", "Facebook", "detail-view/facebook_icon.png", &KVQContactableUrl::facebookUrl},
    Network{"twitter", "Twitter", "detail-view/twitter_icon.png", &KVQContactableUrl::twitterUrl},
};

class LFDetailSocialButtonsCellModel : public LFRelatedCellViewModel {
public:
    static inline const QString kTypeName = u"LFDetailSocialButtonsCellModel"_s;
    using LFRelatedCellViewModel::LFRelatedCellViewModel;

    QString typeName() const override { return kTypeName; }
    /// A page has one such row, whatever its record.
    QString uniqueIdentifier() const override { return kTypeName; }
    // The record must be a KVQContactable, which relatedItemsInDatabase checks before a row is
    // made. The reference points into that record.
    const MaybeText &linkTo(const Network &network) const { return entityAs<KVQContactable>().*network.link; }

    void open(const Network &network) const {
        KVQMetricsManager::sharedInstance().logMetric(
            u"event_social_action"_s,
            detailMetricProperties(sectionViewModel()->subject(),
                                   {{"network", QStringList{network.name}}, {"action", "view"}}));
        openFromDetailPage(linkTo(network));
    }
};

class LFDetailSocialButtonsCell : public LFDetailSectionCellView {
public:
    LFDetailSocialButtonsCell() {
        const Stack buttons = row().spacing(8);
        for (const Network &network : kNetworks) {
            auto *button = new Button(lf_bundleImageNamed(network.icon), network.title);
            // The icon is the whole button, so that the row's spacing alone parts them.
            button->setContentsMargins({});
            // Capturing the network by reference outlives the loop because kNetworks is static.
            // The row is fetched at the tap, as a reused cell may hold another one by then.
            button->tapped.connect(this,
                                   [this, &network] { viewModel<LFDetailSocialButtonsCellModel>().open(network); });
            m_buttons.append(button);
            buttons.add(button);
        }
        setContent({stretch(), buttons, stretch()});
    }

private:
    // Above a row's inset line, which it always shows, is a full-width one that only a row after the first shows.
    void draw(QPainter &painter) override {
        LFDetailCellView::draw(painter);
        drawDetailTopLine(painter, rect().adjusted(kDetailViewDefaultHorizontalPadding, 0, 0, 0));
        if (!cellPosition().isFirst)
            drawDetailTopLine(painter, rect());
    }

    void refreshViews() override {
        // Buttons are hidden, not removed, so that the indexes keep matching kNetworks. A record
        // with just a Twitter link shows the third button alone, centred by the stretches on both
        // sides.
        for (qsizetype index = 0; index < m_buttons.size(); ++index)
            m_buttons[index]->setVisible(
                lf_hasVisibleText(viewModel<LFDetailSocialButtonsCellModel>().linkTo(kNetworks[index])));
    }

    QList<Button *> m_buttons;
};

} // namespace

void LFDetailSocialSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFDetailSocialButtonsCell>(LFDetailSocialButtonsCellModel::kTypeName);
}

auto LFDetailSocialSectionViewModel::relatedItemsInDatabase(KVQDatabase &db) const -> Entities {
    const EntityPtr entity = subject().findInDatabase(db);
    // A record that was not found is a null pointer, which the cast passes on as null, so it ends
    // without a row just as a record of another type does.
    const auto *contact = dynamic_cast<const KVQContactable *>(entity.get());
    return contact && contact->hasSocialProfile() ? Entities{entity} : Entities();
}

auto LFDetailSocialSectionViewModel::cellViewModelForEntity(const EntityPtr &entity) const -> RowPtr {
    return std::make_shared<LFDetailSocialButtonsCellModel>(entity);
}

} // namespace qh
