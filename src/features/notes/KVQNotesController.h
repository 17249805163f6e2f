#pragma once

#include "cards/cells/KVQCardViewCell.h"
#include "features/notes/KVQNotesModel.h"
#include "kit/controls/TextView.h"
#include "lists/table_list/KVQSwipeToDeleteTableViewController.h"
#include "navigation/screens/ScreenProtocols.h"

#include <QPointer>

namespace qh {

/// A note as a card: when it changed, its text in up to three lines, and what it is about.
class KVQNotesCell : public KVQCardViewCell {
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

    /// Reads the notes again, and asks the service for the user's latest.
    void updateNotes();
    void openNote(const KVQNotesItemPtr &note);
    void notesDetailViewDidPressDone();
    void notesDetailViewDidPressCancel();

    Cell *cellForNote(TableView &table, const KVQNotesItemPtr &note);
    void cellExecuteDeleteAction(IndexPath indexPath) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;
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
    QPointer<View> m_detailView;
    QPointer<Label> m_detailTitle;
    QPointer<TextView> m_textView;
};

} // namespace qh
