#pragma once

#include "features/appointments/TableSection.h"
#include "kit/scrolling/TableView.h"
#include "navigation/screens/KVQViewController.h"

namespace qh {

/// An appointment as one of its invitees sees it: what, when and where, from whom, who else is asked and how they
/// answered, the note, and the invitee's own answer and reminder.
class KVQAppointmentInvitationDetailViewController : public KVQViewController,
                                                     private TableViewDataSource,
                                                     private TableViewDelegate {
public:
    explicit KVQAppointmentInvitationDetailViewController(const KVQMyScheduleInvitation &invitation);
    /// The invitation of that user in whatever state; an empty page when there is none.
    KVQAppointmentInvitationDetailViewController(const QString &userIdent, const QString &scheduleItemOid);

    const std::shared_ptr<KVQMyScheduleInvitation> &invitation() const { return m_invitation; }
    TableView *tableView() const { return m_tableView; }
    const QList<std::shared_ptr<TableSection>> &tableDefinition() const { return m_tableDefinition; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    /// The back button and the bar's title take the theme's colour of the bar's text.
    void updateBarButtonColor(const QColor &color);
    void configureTableDefinition();
    void updateAlertRows();
    TableSectionRowHandler *handlerAt(IndexPath indexPath) const;

    int numberOfSections(TableView &) override { return int(m_tableDefinition.size()); }
    int numberOfRows(TableView &, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    QWidget *viewForHeader(TableView &table, int section) override;
    std::optional<int> heightForHeader(TableView &table, int section) override;
    bool shouldSelectRow(TableView &table, IndexPath indexPath) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;

    TableView *m_tableView = nullptr;
    std::shared_ptr<KVQMyScheduleInvitation> m_invitation;
    QList<std::shared_ptr<TableSection>> m_tableDefinition;
};

} // namespace qh
