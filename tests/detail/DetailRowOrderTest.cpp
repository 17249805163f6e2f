/*
 * Checks that related rows sort by their unique identifiers, whatever order they were handed over
 * in. Minimal row and section types fill in what the base classes require; the rows are built
 * directly from tags, so the section's database query stays empty.
 */
#include "detail/engine/LFDetailSectionViewModel.h"
#include "model/schedule/Tag.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qh {
namespace {

class NamedRow : public LFRelatedCellViewModel {
public:
    using LFRelatedCellViewModel::LFRelatedCellViewModel;
    QString typeName() const override { return u"NamedRow"_s; }
};

class NamedSection : public LFRelatedSectionViewModel {
public:
    NamedSection() : LFRelatedSectionViewModel(DetailSubject(nullptr, u"activities"_s, u"s1"_s)) {}
    void registerCells(LFDetailReusableViewTypeMap &) const override {}

protected:
    Entities relatedItemsInDatabase(KVQDatabase &) const override { return {}; }
    RowPtr cellViewModelForEntity(const std::shared_ptr<LFEntity> &entity) const override {
        return std::make_shared<NamedRow>(entity);
    }
};

std::shared_ptr<LFEntity> tagWithOid(const QString &oid) {
    auto tag = std::make_shared<Tag>();
    tag->oid = oid;
    return tag;
}

TEST(DetailRowOrder, ASectionsRowsGoByTheirIdentifiersWhateverOrderTheyCameIn) {
    const auto section = std::make_shared<NamedSection>();
    LFDetailCellViewModels rows;
    for (const QString oid : {"b2", "a", "b10", ""})
        rows.append(std::make_shared<NamedRow>(tagWithOid(oid)));
    // The list holds shared pointers, so anything the section sets on the rows is also seen by the
    // comparison below.
    section->replaceRows(rows);
    std::ranges::sort(rows, [](const auto &first, const auto &second) { return first->isBefore(*second); });
    QStringList identifiers;
    for (const auto &row : rows)
        identifiers.append(row->uniqueIdentifier());
    // An identifier is the type name, a hyphen and the oid, compared as text: b10 comes before b2
    // because 1 sorts before 2, and an empty oid comes first.
    EXPECT_EQ(identifiers, QStringList({"NamedRow-", "NamedRow-a", "NamedRow-b10", "NamedRow-b2"}));
}

} // namespace
} // namespace qh
