#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"
#include "kit/controllers/BarItems.h"
#include "model/event/GameActions.h"
#include "platform/Owner.h"

#include <optional>

namespace qh {

/// The page of one record: its title and its sections, loaded anew each time the page is made active. A subclass adds
/// the sections in its constructor. Make it with `std::make_shared`, and use it on the main thread.
class LFDetailViewModel : public MainThreadObject, public std::enable_shared_from_this<LFDetailViewModel> {
public:
    LFDetailViewModel(std::shared_ptr<Event> event, const QString &tableName, const QString &entityOid);
    virtual ~LFDetailViewModel() = default;

    /// A load has read the title, the bar's items and whether the record can be shown.
    Signal<> viewModelDidChange;
    Signal<LFDetailViewResult> didChangeCellViewModels;

    const DetailSubject &subject() const { return m_subject; }
    const QString &title() const { return m_title; }
    /// The user's groups may not see the record.
    bool isAccessRestricted() const { return m_isAccessRestricted; }
    /// The record was deleted, or never there.
    bool isEntityMissing() const { return !m_entity && !m_isAccessRestricted; }
    /// Null unless the page can be shown.
    const std::shared_ptr<LFEntity> &entity() const { return m_entity; }

    /// In the order of the page.
    const QList<LFDetailSectionViewModelPtr> &sectionViewModels() const { return m_sections; }
    bool isSectionBeforeSection(const LFDataSourceSection &first, const LFDataSourceSection &second) const;

    /// Asked for after every load that found the record.
    virtual BarButtonItems navigationBarItems() { return {}; }
    /// What opening the page counts as in the event's game.
    virtual std::optional<GameTrigger> triggerNameForDetailView() const { return {}; }

    ViewController *presentationDelegate() const;
    void setPresentationDelegate(ViewController *controller);

    /// Reads the record alone, at once, so that the page opens with its title or its lock.
    void initialize();
    /// Reads the record and then the sections, on a worker. Does nothing while a load is running.
    void reloadData();
    bool isLoading() const { return m_isLoading; }
    bool isActive() const { return m_isActive; }
    /// True reloads, also when the page was active already.
    void setActive(bool isActive);

protected:
    /// Appends a section whose constructor takes the subject first.
    template <class Section, class... Arguments>
    void addSection(Arguments &&...arguments) {
        addSection(std::make_shared<Section>(m_subject, std::forward<Arguments>(arguments)...));
    }
    void addSection(const LFDetailSectionViewModelPtr &section);

    virtual QString titleForEntity(const LFEntity &entity) const = 0;

private:
    struct Record {
        std::shared_ptr<LFEntity> entity;
        bool isRestricted = false;
    };

    /// For any thread.
    Record readRecord() const;
    void takeRecord(const Record &record);
    void finishLoad(const Record &record, const QList<LFDetailSectionViewModel::RowMaker> &rowMakers);

    const DetailSubject m_subject;
    QList<LFDetailSectionViewModelPtr> m_sections;
    std::shared_ptr<LFEntity> m_entity;
    QString m_title;
    QPointer<QObject> m_presentationDelegate;
    bool m_isAccessRestricted = false;
    bool m_isActive = false;
    bool m_isLoading = false;
    /// A change came while a load was running, which may have read the record before it.
    bool m_isReloadPending = false;
};

} // namespace qh
