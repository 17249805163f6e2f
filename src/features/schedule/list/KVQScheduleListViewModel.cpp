/*
 * Turns result rows into row view models and sorts them into sections by their start, cut down to
 * the hour or the day. The optional day filter plays two parts: it adds its predicate to the
 * list's own, and it decides how wide a section is. The same predicates serve the lookup of
 * identifiers, which runs on the database queue and reports back on the main thread.
 */
#include "features/schedule/list/KVQScheduleListViewModel.h"

#include "features/schedule/list/KVQScheduleListItemViewModel.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "platform/Dispatch.h"

namespace qh {
namespace {

constexpr qint64 kSecondsFrom1970To2001 = 978307200;

/// The rows that start within one hour, or on one day.
class KVQScheduleListSectionViewModel : public KVQDataListSectionViewModel {
public:
    enum class Span { Hour, Day };

    KVQScheduleListSectionViewModel(Span span, const KVQDataListSectionItemViewModel &row)
        : m_span(span), m_start(startOf(row)) {
        setReuseIdentifier(kGenericHeaderViewNibName);
    }

    /// The start's seconds since the first moment of 2001.
    QString uniqueIdentifier() const override {
        // A section starting at 09:00 on 1 January 2001 gets "32400". Without a start, the key
        // itself serves as the identifier.
        return m_start ? QString::number(m_start->toSecsSinceEpoch() - kSecondsFrom1970To2001) : QString::number(key());
    }
    // Two missing starts compare equal, so the rows without a time share one section.
    bool itemIsInSection(const KVQDataListSectionItemViewModel &row) const override { return startOf(row) == m_start; }

    QString sectionName() const override {
        return KVQDateFormatterManager::stringFromFormatter(
            m_span == Span::Hour ? KVQDateStyle::ShortTime : KVQDateStyle::WeekdayMonthDay, m_start);
    }

    // The cast relies on the list holding sections of this class only, which sectionForItem
    // ensures.
    std::weak_ordering compare(const KVQDataListSectionViewModel &other) const override {
        return key() <=> static_cast<const KVQScheduleListSectionViewModel &>(other).key();
    }

private:
    // The smallest possible value puts the section without a start before all others.
    qint64 key() const { return m_start ? m_start->toSecsSinceEpoch() : std::numeric_limits<qint64>::min(); }

    std::optional<QDateTime> startOf(const KVQDataListSectionItemViewModel &row) const {
        const auto &start = static_cast<const KVQScheduleListItemViewModel &>(row).startDate;
        if (!start)
            return std::nullopt;
        // A start of 14:45 becomes 14:00 for an hour and 00:00 for a day. The date stays, so 09:00
        // on two days makes two sections. Calling the event-local time UTC keeps the device's time
        // zone and its clock changes out of it.
        return QDateTime(start->date(), QTime(m_span == Span::Hour ? start->time().hour() : 0, 0), Qt::UTC);
    }

    // The span must stay declared before the start: members are initialised in this order, and
    // startOf reads the span to work out the start.
    const Span m_span;
    const std::optional<QDateTime> m_start;
};

} // namespace

KVQScheduleListViewModel::KVQScheduleListViewModel(std::shared_ptr<KVQScheduleListModel> model,
                                                   KVQDatabaseQueue dbQueue, std::optional<KVQDayFilterViewModel> day,
                                                   bool addToScheduleEnabled)
    : KVQDataListViewModel(std::move(model), std::move(dbQueue)), m_day(day),
      m_addToScheduleEnabled(addToScheduleEnabled) {}

// It selects the unique column alone, but with the list's own predicates and downward order, so
// the result can be compared with the rows on show.
void KVQScheduleListViewModel::fetchUniqueIdentifiers(std::function<void(const QStringList &)> completion) const {
    const KVQDataListModel &list = *model();
    const LFSQLPredicates predicates = filterPredicates();
    const QString sql =
        list.sqlGenerator.generateSQL(list.sqlGenerator.columnsFromAliases({list.uniqueAlias}), predicates,
                                      list.orderingTermsForDirection(PagingDirection::Down));
    // The query, its parameters and the alias are captured by value, so the worker touches neither
    // this object nor the model, which may change or go away meanwhile.
    dbQueue().asyncInDatabase([sql, parameters = list.parametersForPredicates(predicates), alias = list.uniqueAlias,
                               completion = std::move(completion)](KVQDatabase &db) {
        QStringList identifiers;
        for (auto results = db.executeQuery(sql, parameters); results.next();)
            identifiers.append(results.textRow().value(alias).toText());
        // The completion is called for an empty result too, with an empty list.
        mainQueue().async([completion, identifiers] { completion(identifiers); });
    });
}

LFDataSourceSectionPtr KVQScheduleListViewModel::sectionForItem(const LFDataSourceItemPtr &item) {
    using Span = KVQScheduleListSectionViewModel::Span;
    // A bucket can hold several days, where hours alone would say too little.
    return std::make_shared<KVQScheduleListSectionViewModel>(
        m_day && m_day->isBucket() ? Span::Day : Span::Hour,
        static_cast<const KVQDataListSectionItemViewModel &>(*item));
}

DataListRowPtr KVQScheduleListViewModel::sectionItemViewModelWithResultDictionary(const Value::Object &columns) const {
    const auto row = std::make_shared<KVQScheduleListItemViewModel>(dbQueue());
    row->updateWithDictionary(columns, model()->itemTransforms);
    row->addToScheduleEnabled = m_addToScheduleEnabled;
    row->setUniqueIdentifier(columns[model()->uniqueAlias].toText());
    // The layout depends on the picture fields, so it can be chosen only after
    // updateWithDictionary has filled them.
    row->setReuseIdentifier(row->hasAssetImage() ? kScheduleViewCellWithImage : kScheduleViewCellNoImage);
    return row;
}

LFSQLPredicates KVQScheduleListViewModel::filterPredicates() const {
    LFSQLPredicates predicates = KVQDataListViewModel::filterPredicates();
    // The cast holds because the constructor accepts no other kind of model.
    if (m_day)
        predicates.push_back(m_day->filterPredicateWithModel(static_cast<const KVQScheduleListModel &>(*model())));
    return predicates;
}

} // namespace qh
