#pragma once

#include "kit/scrolling/ItemView.h"
#include "navigation/screens/KVQViewController.h"

class QLabel;

namespace qh {

class Button;
class CollectionView;
class Label;

// The screens that the diagnostics tools open from one another, by name.
inline const QString kShowDatabaseQueryControllerSegue = u"showDatabaseQueryController"_s;
inline const QString kShowFeatureFlagsSegue = u"showFeatureFlags"_s;
inline const QString kShowSyncDebugControllerSegue = u"showSyncDebugController"_s;
inline const QString kViewSyncLogListSegue = u"viewSyncLogList"_s;
inline const QString kShowTimestampsSegue = u"showTimestamps"_s;

/// A screen of the diagnostics tools: it pushes the others by name, and lets itself prepare each before it shows.
class KVQDebugScreen : public KVQViewController {
public:
    /// Pushes the screen that the name stands for onto this one's stack. An unknown name does nothing.
    void performSegueWithIdentifier(const QString &identifier, QWidget *sender);

protected:
    /// Themes the bar of the stack that it is shown in.
    void viewDidLoad() override;
    virtual void prepareForSegue(const QString & /*identifier*/, ViewController & /*destination*/,
                                 QWidget * /*sender*/) {}
};

/// A tool that opens other screens: its menu gives it itself when the cell is dequeued.
struct KVQViewControllable {
    virtual ~KVQViewControllable() = default;
    QPointer<KVQDebugScreen> viewController;

protected:
    /// Nothing without a screen.
    void performSegue(const QString &identifier, QWidget *sender) const;
};

/// A tool of the diagnostics menus: a title over what it says and the controls that it offers, on a white band.
class KVQDebugCell : public Cell {
public:
    explicit KVQDebugCell(const QString &title, QWidget *parent = nullptr);

protected:
    /// A line under the title; hidden while empty.
    Label *detailLabel() const { return m_detailLabel; }
    /// A row of controls under the texts. Call it once.
    void setControls(std::initializer_list<QWidget *> controls);
    /// Rows of controls, one under the other.
    void setControlRows(std::initializer_list<QWidget *> rows);
    /// A prominent button in the theme's colour.
    static Button *actionButton(const QString &title);

private:
    QWidget *m_controls;
    Label *m_detailLabel;
};

/// The collection of a diagnostics menu: each tool a band as wide as the view, as tall as it needs, with a titled
/// header over each section.
CollectionView *makeDebugCollectionView(int headerHeight);

/// Registers a tool's cell under its identifier, which also names the cell.
template <class CellType>
void registerTool(ItemView &view, const QString &identifier) {
    view.registerCell(identifier, [identifier] {
        auto *cell = new CellType;
        cell->setObjectName(identifier);
        return cell;
    });
}

} // namespace qh
