#pragma once

#include "features/appointments/KVQAppointmentInvitationDetailTableViewCell.h"
#include "features/appointments/TableSection.h"

namespace qh {

class AlertPickerTableRowHandler;

/// The head row: name, date, times, place and the answer.
class MainTableRowHandler final : public TableSectionRowHandler,
                                  private KVQAppointmentInvitationDetailTableViewCellDelegate {
public:
    explicit MainTableRowHandler(InvitationPtr invitation);

    Cell *createCell(TableView &table, IndexPath indexPath) override;
    void updateCell(KVQAppointmentInvitationDetailTableViewCell &cell) const;

private:
    void appointmentInvitationDetailTableViewCell(KVQAppointmentInvitationDetailTableViewCell &cell,
                                                  InviteeStatus status) override;

    QPointer<KVQAppointmentInvitationDetailTableViewCell> m_cell;
};

/// One person: the sender, or an invitee with the answer given.
class InviteeTableRowHandler final : public TableSectionRowHandler {
public:
    /// The sender of the invitation.
    explicit InviteeTableRowHandler(InvitationPtr invitation);
    explicit InviteeTableRowHandler(const ScheduleItemInvitee &invitee);

    const MaybeText &ident() const { return m_ident; }
    std::optional<InviteeStatus> status() const { return m_status; }
    Cell *createCell(TableView &table, IndexPath indexPath) override;

private:
    MaybeText m_ident;
    std::optional<InviteeStatus> m_status;
};

/// The appointment's note.
class DescriptionTableRowHandler final : public TableSectionRowHandler {
public:
    explicit DescriptionTableRowHandler(InvitationPtr invitation);

    const MaybeText &text() const { return m_text; }
    Cell *createCell(TableView &table, IndexPath indexPath) override;

private:
    MaybeText m_text;
};

/// The reminder of an accepted invitation. A tap opens the choices below it, and each choice is stored at once.
class AlertTableRowHandler final : public TableSectionRowHandler {
public:
    explicit AlertTableRowHandler(InvitationPtr invitation);

    int alertOffset() const { return m_alertOffset; }
    bool isPickerShown() const { return m_alertPicker != nullptr; }

    Cell *createCell(TableView &table, IndexPath indexPath) override;
    bool willSelectRow(TableView &, IndexPath) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;

    void showHideAlertPicker(TableView &table, IndexPath indexPath);
    void alertPickertTableRowHandler(int offset);
    /// The row shows whether a reminder can be chosen, which only an accepted invitation allows.
    void answerDidChange(TableView &table, IndexPath indexPath);

private:
    void togglePicker(TableView &table, IndexPath indexPath);
    void updateAlertReminder() const;

    int m_alertOffset = 0;
    std::shared_ptr<AlertPickerTableRowHandler> m_alertPicker;
};

/// The choices of reminder that still lie ahead of the start.
class AlertPickerTableRowHandler final : public TableSectionRowHandler,
                                         public std::enable_shared_from_this<AlertPickerTableRowHandler> {
public:
    AlertPickerTableRowHandler(int offset, InvitationPtr scheduleInvitation, AlertTableRowHandler *delegate);

    int alertOffset() const { return m_alertOffset; }
    QStringList choices() const;
    Cell *createCell(TableView &table, IndexPath indexPath) override;

private:
    int m_alertOffset;
    InvitationPtr m_scheduleInvitation;
    AlertTableRowHandler *m_delegate;
};

} // namespace qh
