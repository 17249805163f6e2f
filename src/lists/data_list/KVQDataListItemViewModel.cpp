/*
 * Gives rows and sections their default behaviour and fills a row from one result of a query.
 * Where a subclass does not override `compare`, its rows are equivalent and give a sort nothing to
 * go by.
 */
#include "lists/data_list/KVQDataListItemViewModel.h"

#include "platform/Dispatch.h"

namespace qh {

std::weak_ordering KVQDataListSectionItemViewModel::compare(const KVQDataListSectionItemViewModel &) const {
    return std::weak_ordering::equivalent;
}

// A column whose value is null, stored or transformed, is skipped, so a row that is filled again
// keeps its earlier value there.
void KVQDataListSectionItemViewModel::updateWithDictionary(const Value::Object &columns,
                                                           const ItemTransforms &transforms) {
    for (const auto &[alias, stored] : columns.asKeyValueRange()) {
        const auto transform = transforms.find(alias);
        const Value value =
            transform == transforms.end() ? stored : transform->second.propertyValueFromFieldValue(stored);
        if (!value.isNull())
            setValueForAlias(alias, value);
    }
}

void KVQDataListSectionItemViewModel::notifyDidChange() {
    // The block holds the row only weakly: one released before it runs is not kept alive, and no
    // one is told.
    LFPerformOnMainThread([weakSelf = weak_from_this()] {
        if (const auto self = weakSelf.lock())
            self->m_delegate->sectionItemViewModelDidChange(*self);
    });
}

bool KVQDataListSectionViewModel::shouldContainItem(const LFDataSourceItem &item) const {
    return itemIsInSection(static_cast<const KVQDataListSectionItemViewModel &>(item));
}

std::weak_ordering KVQDataListSectionViewModel::compare(const KVQDataListSectionViewModel &) const {
    return std::weak_ordering::equivalent;
}

} // namespace qh
