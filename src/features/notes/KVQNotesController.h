#pragma once

#include "cards/cells/KVQSwipeToDeleteCardViewCell.h"
#include "features/notes/KVQNotesModel.h"
#include "kit/Animation.h"
#include "kit/controllers/ScreenInFront.h"
#include "kit/controls/TextView.h"
#include "lists/table_list/KVQSwipeToDeleteTableViewController.h"
#include "navigation/screens/ScreenProtocols.h"

#include <QPointer>

namespace qh {

class KVQHorizontalSeparator;

/// A note as a card: when it changed, its text in up to three lines, and what it is about.
class KVQNotesCell : public KVQSwipeToDeleteCardViewCell {
public:
    static QString reuseIdentifier() { return u"KVQNotesCell"_s; }

    KVQNotesCell();

    void configure(const KVQNotesItemPtr &note, std::function<void(const KVQNotesItem &)> openEntity);
    const KVQNotesItemPtr &notesItem() const { return m_notesItem; }

private:
    Label *m_noteCreatedAtLabel;
    Label *m_noteTextLabel;
    Label *m_entityNameLabel;
    KVQNotesItemPtr m_notesItem;
    std::function<void(const KVQNotesItem &)> m_openEntity;
};

/// One note: what it is about in a header, over its text. The header makes room for the text while it is edited,
/// and while the note is read it slides away on a drag up the text and comes back on a drag down.
class KVQNotesDetailView : public View {
public:
    KVQNotesDetailView();

    Label *titleLabel() const { return m_titleLabel; }
    View *header() const { return m_header; }
    TextView *textView() const { return m_textView; }

    bool isEditing() const { return m_isEditing; }
    /// Leaving editing also ends the typing, and hides the keyboard.
    void setEditing(bool editing, bool animated = true);
    bool isHeaderShown() const { return m_isHeaderShown; }

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showHeader(bool shown, bool animated);
    void followDrag(QPointF translation, QPointF velocity);
    void place();

    View *m_header;
    Label *m_titleLabel;
    KVQHorizontalSeparator *m_rule;
    TextView *m_textView;
    bool m_isEditing = false;
    bool m_isHeaderShown = true;
    /// 1 while the header is fully in view, 0 once it is out.
    qreal m_headerShare = 1;
    std::optional<QPoint> m_pressedAt;
    Animation m_slide;
};

/// "My Notes": the note cards, one note's text, and its editor, in turn. A note whose text is emptied is deleted.
class KVQNotesController : public KVQSwipeToDeleteTableViewController, public KVQMetricPageViewProtocol {
public:
    enum ViewMode { List = 0, Detail = 1, Edit = 2 };

    KVQNotesController();

    bool isRootController() const override { return true; }

    ViewMode currentViewMode() const { return m_mode; }
    KVQNotesModel &notesModel() const { return *m_model; }
    const KVQNotesItemPtr &currentNotesItem() const { return m_currentNotesItem; }
    TextView *editNoteTextView() const { return m_textView; }
    KVQNotesDetailView *notesDetailView() const { return m_detailView; }

    /// Reads the notes again, and asks the service for the user's latest.
    void updateNotes();
    void openNote(const KVQNotesItemPtr &note);
    void notesDetailViewDidPressDone();
    void notesDetailViewDidPressCancel();

    Cell *cellForNote(TableView &table, const KVQNotesItemPtr &note);
    using KVQSwipeToDeleteTableViewController::cellExecuteDeleteAction;
    void cellExecuteDeleteAction(IndexPath indexPath) override;
    bool rowsAreSwipeToDeleteCards() const override { return true; }
    void didSelectRow(TableView &table, IndexPath indexPath) override;
    /// Whether a tap on the row may open its note: not while a card slides, nor on the card whose delete button is
    /// uncovered, which covers it again instead.
    bool handleRowClick(TableView &table, IndexPath indexPath);
    void logMetricPageView() override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void setMode(ViewMode mode);
    void setupNavBar();
    void showNote();
    void refreshPulled();
    void openEntity(const KVQNotesItem &note);
    void handleShareButton();
    void endRefreshing();

    std::shared_ptr<KVQNotesModel> m_model = std::make_shared<KVQNotesModel>();
    ViewMode m_mode = List;
    KVQNotesItemPtr m_currentNotesItem;
    BarButtonItemPtr m_listViewBackButton;
    QPointer<View> m_listView;
    QPointer<KVQNotesDetailView> m_detailView;
    QPointer<TextView> m_textView;
    /// Where the user pulled to refresh: a failure is told only while they are still there.
    std::optional<ScreenInFront> m_refreshAsked;
};

} // namespace qh
