/*
 * Turns the presenters of a session into sorted, tappable rows. The database query keeps the
 * presenters whose person exists and is open to the user, and loads the related records that the
 * rows read later. Each kept presenter is wrapped in a row model, which decides its place among
 * the others and opens the person's page when selected. The row model and the cell that draws it
 * are tied together by a type name, so registration and model have to use the same string. The row
 * model reads the person without a test for null and relies on the query having dropped presenters
 * without one.
 */
#include "detail/sections/related/LFPresentersSectionViewModel.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "detail/cells/LFDetailCellView.h"
#include "detail/engine/DetailConstants.h"
#include "detail/engine/LFDetailReusableViewTypeMap.h"
#include "detail/sections/SectionParts.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/DetailUrl.h"
#include "model/people/Person.h"
#include "model/schedule/Presenter.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"

namespace qh {
namespace {

constexpr int kAvatarSize = 50;

// A display name gives a single initial, so "Mia Berg" becomes "M". Only when that yields nothing
// are the first and last name used, which gives "MB" for Mia and Berg. A person with only a last
// name gets no initials, and the factory receives an empty string.
Image defaultAvatarImageForPerson(const Person &person) {
    QString initials = firstCharacter(person.displayName);
    if (initials.isEmpty() && lf_hasText(person.firstName))
        initials = firstCharacter(person.firstName) + firstCharacter(person.lastName);
    using Factory = KVQAvatarImageFactory;
    return Factory::avatarImageWithInitials(initials, Factory::defaultAvatarBackgroundColor(),
                                            Factory::defaultAvatarTextColor(), Factory::defaultAvatarFont(),
                                            kAvatarSize);
}

class LFDetailPresenterCellViewModel : public LFRelatedCellViewModel {
public:
    static inline const QString kTypeName = u"LFDetailPresenterCellViewModel"_s;
    using LFRelatedCellViewModel::LFRelatedCellViewModel;

    const Presenter &presenter() const { return entityAs<Presenter>(); }
    // Dereferences the pointer, so a row may only be built for a presenter whose person is loaded;
    // relatedItemsInDatabase guarantees that.
    const Person &person() const { return *presenter().person(); }

    QString typeName() const override { return kTypeName; }
    bool isSelectable() const override { return true; }
    // Opens the person, not the presenter record, which merely links that person to the session.
    void didSelect() override { openFromDetailPage(KVQDetailUrl(Person::tableName(), presenter().personOid)); }

    // Compares by sort key, then name, then title and company, then identifier. The cast is
    // unchecked, so both rows must be of this class, as they are when cellViewModelForEntity made
    // them.
    bool isBefore(const LFDetailCellViewModel &row) const override {
        const auto &other = static_cast<const LFDetailPresenterCellViewModel &>(row);
        const auto &key = presenter().sortOrderKey;
        const auto &otherKey = other.presenter().sortOrderKey;
        // Keys decide only when both rows have one and they differ; two presenters with the same
        // key go on to be compared by name.
        if (key && otherKey && key != otherKey)
            return key < otherKey;
        // A name, or a title, decides only when both rows have one.
        const MaybeText name = person().displayableName();
        const MaybeText otherName = other.person().displayableName();
        if (lf_hasText(name) && lf_hasText(otherName)) {
            // Names that differ only in case count as equal here and fall through to the work
            // line, whose comparison does respect case.
            if (const auto order = compareIgnoringCase(name, otherName); order != 0)
                return order < 0;
        }
        const MaybeText work = person().titleAndCompanyString();
        const MaybeText otherWork = other.person().titleAndCompanyString();
        if (lf_hasText(work) && lf_hasText(otherWork) && *work != *otherWork)
            return *work < *otherWork;
        // The last resort keeps rows with equal texts in a fixed order instead of leaving their
        // places to chance.
        return uniqueIdentifier() < other.uniqueIdentifier();
    }
};

class LFDetailPresenterCell : public LFDetailSectionCellView {
public:
    LFDetailPresenterCell() {
        setObjectName(u"detail_presenter_cell"_s);
        m_presenterImageView->setObjectName(u"detail_presenter_avatar_image"_s);
        m_presenterImageView->setFixedSize(kAvatarSize, kAvatarSize);
        setContent({aligned(m_presenterImageView, Qt::AlignTop),
                    grow(column({stretch(), m_nameLabel, m_companyAndTitleLabel, m_roleLabel, stretch()}).spacing(4)),
                    centered(detailIconView(u"detail_presenter_more_info_button"_s, kDetailNextArrowPath))});
    }

private:
    void refreshViews() override {
        const auto &row = viewModel<LFDetailPresenterCellViewModel>();
        showTextOrHide(m_nameLabel, row.person().displayableName());
        showTextOrHide(m_companyAndTitleLabel, row.person().titleAndCompanyString());
        showTextOrHide(m_roleLabel, row.presenter().role);
        // A sizing cell only measures the row. The picture has a fixed size and cannot change the
        // height, so loading it would be wasted work.
        if (isSizingCell())
            return;
        const auto photo = row.person().mainAsset();
        // With a photo, a plain grey fill is passed along with it; the initials are drawn only for
        // a person who has none.
        loadAssetThumbnail(m_presenterImageView, photo,
                           photo ? Image::filled(lf_lightGrayColor()) : defaultAvatarImageForPerson(row.person()));
    }

    ImageView *m_presenterImageView = new ImageView({}, ContentMode::AspectFill);
    Label *m_nameLabel = detailTitleLabel(u"detail_presenter_name_label"_s, 2);
    Label *m_companyAndTitleLabel = detailSubtitleLabel(u"detail_presenter_company_and_title_label"_s, 2);
    Label *m_roleLabel = detailSubtitleLabel(u"detail_presenter_role_label"_s, 2);
};

} // namespace

LFLocalizationAndAccessibility LFPresentersSectionViewModel::localizationAndAccessibility() const {
    return LFLocalizationAndAccessibilityManager::SessionDetailPresentersTitle();
}

void LFPresentersSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    // The name must equal what typeName() returns, as it is the link from a row model to this
    // cell.
    map.add<LFDetailPresenterCell>(LFDetailPresenterCellViewModel::kTypeName);
}

// Loads in two steps: the person first, because the access check needs the person's oid, and the
// organization and main asset only for those who pass. A presenter whose person is missing or
// closed to the user gets no row.
auto LFPresentersSectionViewModel::relatedItemsInDatabase(KVQDatabase &db) const -> Entities {
    Entities presenters;
    for (const Presenter::Ptr &presenter : Presenter::presentersInDatabase(db, subject().oid, true)) {
        presenter->loadRelatedItems({u"person"_s}, db);
        const auto person = presenter->person();
        if (person && KVQGroupAccessHelper::hasAccessToTableName(Person::tableName(), person->oid, db)) {
            person->loadRelatedItems({u"organization"_s, u"mainAsset"_s}, db);
            presenters.append(presenter);
        }
    }
    return presenters;
}

auto LFPresentersSectionViewModel::cellViewModelForEntity(const EntityPtr &entity) const -> RowPtr {
    return std::make_shared<LFDetailPresenterCellViewModel>(entity);
}

} // namespace qh
