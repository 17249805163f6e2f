#pragma once

#include "foundation/IndexPath.h"
#include "kit/View.h"
#include "model/schedule/KVQMyScheduleInvitation.h"

#include <QMargins>

namespace qh {

class Cell;
class Label;
class TableSection;
class TableView;

/// Makes, fills and reacts to the rows it stands for. A section owns its handlers.
class TableSectionRowHandler {
public:
    using Ptr = std::shared_ptr<TableSectionRowHandler>;
    using InvitationPtr = std::shared_ptr<KVQMyScheduleInvitation>;

    explicit TableSectionRowHandler(InvitationPtr invitation = {}) : m_invitation(std::move(invitation)) {}
    virtual ~TableSectionRowHandler() = default;

    TableSection *tableSection() const { return m_tableSection; }
    const InvitationPtr &invitation() const { return m_invitation; }

    virtual Cell *createCell(TableView &table, IndexPath indexPath) = 0;
    /// Rows can be selected only when their handler says so.
    virtual bool willSelectRow(TableView &, IndexPath) { return false; }
    virtual void didSelectRow(TableView &, IndexPath) {}

private:
    friend class TableSection;

    TableSection *m_tableSection = nullptr;
    InvitationPtr m_invitation;
};

/// A run of rows under an optional header. A title, even an empty one, gives it a header.
class TableSection {
public:
    using Rows = QList<TableSectionRowHandler::Ptr>;

    explicit TableSection(std::optional<QString> title, Rows rows = {});

    bool hasHeader() const { return m_hasHeader; }
    const QString &title() const { return m_title; }
    /// Assigning a non-empty title gives the section a header; an empty one takes it away.
    void setTitle(const QString &title);
    const Rows &rows() const { return m_rows; }

    /// Nothing when it is there already or the index lies outside 0 to the number of rows.
    void addHander(const TableSectionRowHandler::Ptr &handler, qsizetype index);
    void removeHandler(const TableSectionRowHandler::Ptr &handler);

private:
    bool m_hasHeader = false;
    QString m_title;
    Rows m_rows;
};

/// The title over a section of a grouped table.
class KVQTableViewSectionHeader : public View {
public:
    explicit KVQTableViewSectionHeader(const QString &text = {}, QWidget *parent = nullptr);

    Label *label() const { return m_label; }
    QMargins insets() const { return m_insets; }
    void setInsets(const QMargins &insets);

    QSize sizeThatFits(QSize size) const;

protected:
    void layoutSubviews() override;

private:
    Label *m_label;
    QMargins m_insets;
};

} // namespace qh
