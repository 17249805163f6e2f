#pragma once

#include "lists/data_list/LFDataSourceContainer.h"
#include "platform/Signal.h"

#include <memory>

namespace qh {

class Event;
class LFDetailSectionViewModel;
class LFEntity;
class ViewController;

/// One row of a detail page. Main thread only.
class LFDetailCellViewModel : public LFDataSourceItem {
public:
    /// Has the cell that shows the row refresh itself, at the size it has.
    Signal<> changed;

    /// What the type map knows the row's cell by.
    virtual QString typeName() const = 0;
    /// The type's name, which suits a row that a page has once.
    QString uniqueIdentifier() const override { return typeName(); }
    /// The other row is of the same section. By default rows keep the order in which the section lists them.
    virtual bool isBefore(const LFDetailCellViewModel &other) const;

    /// Only a selectable row lights up and is told of a tap.
    virtual bool isSelectable() const { return false; }
    virtual void didSelect() {}

    // These are null until a section has taken the row.
    std::shared_ptr<LFDetailSectionViewModel> sectionViewModel() const { return m_section.lock(); }
    std::shared_ptr<Event> event() const;
    /// The screen that presents whatever the row opens.
    ViewController *presentationDelegate() const;

private:
    friend class LFDetailSectionViewModel;

    std::weak_ptr<LFDetailSectionViewModel> m_section;
    qsizetype m_indexInSection = 0;
};

using LFDetailCellViewModelPtr = std::shared_ptr<LFDetailCellViewModel>;
using LFDetailCellViewModels = QList<LFDetailCellViewModelPtr>;

/// A row that shows one record.
class LFRelatedCellViewModel : public LFDetailCellViewModel {
public:
    explicit LFRelatedCellViewModel(std::shared_ptr<LFEntity> entity) : m_entity(std::move(entity)) {}

    /// The type's name and the record's oid.
    QString uniqueIdentifier() const override;
    /// By the unique identifiers, unless a row type orders itself.
    bool isBefore(const LFDetailCellViewModel &other) const override;

    const std::shared_ptr<LFEntity> &entity() const { return m_entity; }
    /// A reload has found the record again.
    virtual void setEntity(std::shared_ptr<LFEntity> entity) { m_entity = std::move(entity); }

    /// The record as the class, or the protocol, that the row's section is known to deliver.
    template <class Record>
    const Record &entityAs() const {
        return dynamic_cast<const Record &>(*m_entity);
    }

private:
    std::shared_ptr<LFEntity> m_entity;
};

} // namespace qh
