/*
 * Shows the diagnostics menu and holds its version and crash-report cells. sectionsFor decides
 * from the user's role and the environment which tools appear, and the collection view's questions
 * about sections, items and cells are all answered from it. The identifiers it lists must match
 * those registered in viewDidLoad, since cellForItem turns an identifier into a cell through that
 * registration. Nothing is cached: the sections are worked out anew for each question. The
 * crash-report cell reads the report from disk when tapped and passes it to the mail composer.
 */
#include "features/debug/KVQDebugMenuCollectionViewController.h"

#include "detail/sharing/KVQMailComposeManager.h"
#include "features/debug/KVQDebugAdditionCells.h"
#include "features/debug/KVQDebugAdminCells.h"
#include "features/debug/LFSyncDebugMenuCollectionViewController.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/FlowLayout.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "sync/http/ServiceSettings.h"
#include "telemetry/LFCrashReporter.h"

#include <QFileInfo>

namespace qh {
namespace {

constexpr int kHeaderHeight = 30;
/// The build setting of the mailbox that receives the crash reports of all but admins.
const QString kSupportMailboxKey = u"LF Support Mailbox"_s;

/// A section's title, over its band of tools.
class KVQDebugHeaderCollectionViewCell final : public View {
public:
    // The label is made by its member initializer, before this body runs. The stretch above it
    // pushes the title down, next to the tools it names.
    explicit KVQDebugHeaderCollectionViewCell(const QString &title) {
        label->setText(title);
        column({stretch(), label}).margins({style::kMargin, 0, style::kMargin, 6}).into(this);
    }

    Label *label = new Label({}, style::font(12, QFont::DemiBold), style::kSecondaryText);
};

} // namespace

// The navigation controller supplies the bar that carries the title and the Done button, so
// callers should present this and not the bare menu.
ViewControllerPtr KVQDebugMenuCollectionViewController::inNavigationController() {
    const auto stack = std::make_shared<NavigationController>(std::make_shared<KVQDebugMenuCollectionViewController>());
    stack->setModalStyle(ModalStyle::FormSheet);
    return stack;
}

KVQDebugMenuCollectionViewController::KVQDebugMenuCollectionViewController() {
    // Development shows every tool even to a user who is no admin, so this call yields the full
    // list of 14 identifiers. cellForItem dequeues only what is in it.
    const QList<QStringList> all = sectionsFor(false, u"development"_s);
    for (const QStringList &section : all)
        m_cellIdentifiers.append(section);
    setTitle(u"Diagnostics"_s);
}

// The one place that decides who sees what. An admin in production gets the app information and
// three admin tools; in qa the feature flags and the eight additions join them. A user who is no
// admin sees only the first section, except in development. A new tool must be listed here and
// registered in viewDidLoad.
QList<QStringList> KVQDebugMenuCollectionViewController::sectionsFor(bool isAdmin, const QString &environment) {
    const bool isDevelopment = environment == u"development";
    QStringList adminTools;
    if (isAdmin || isDevelopment) {
        adminTools = {kKVQDebugLoggingCellIdentifier, kKVQDebugBigSyncCellIdentifier, kKVQQueryDatabaseCellIdentifier};
        // The feature-flag editor is held back in production, even from admins.
        if (environment != u"production")
            adminTools.append(kKVQDebugFeatureFlagsCellIdentifier);
    }
    QStringList debugAdditions;
    // This condition is narrower than the one for the admin tools, so the additions are never
    // filled while the admin tools are empty. numberOfSections relies on that.
    if ((isAdmin && environment == u"qa") || isDevelopment) {
        debugAdditions = {LFSyncOptionsCellCollectionViewCell::kLFDebugSyncOptionsCellIdentifier,
                          kKVQDebugUserDataMigrationReuseIdentifier,
                          kKVQDebugCrashCellIdentifier,
                          kKVQDebugLoginTimeoutCellIdentifier,
                          kKVQDebugPerfProfileCellIdentifier,
                          kKVQDebugMockDataCellIdentifier,
                          kKVQDebugBluetoothCellIdentifier,
                          KVQDebugGameCollectionViewCell::kKVQDebugGameCellIdentifier};
    }
    // Always three lists, some perhaps empty, in the order of the titles in
    // viewForSupplementaryElement.
    return {{kKVQDebugVersionCellIdentifier, kKVQEmailCrashReportCellIdentifier}, adminTools, debugAdditions};
}

// Falls back to the narrowest choice: no signed-in user counts as no admin, and an environment
// without a name counts as production.
QList<QStringList> KVQDebugMenuCollectionViewController::sections() const {
    const UserPtr user = User::applicationUser();
    return sectionsFor(user && user->isAdmin(), ServiceSettings::environment().name.value_or(u"production"_s));
}

QStringList KVQDebugMenuCollectionViewController::appInfoCellIdentifiers() const {
    return sections().value(0);
}

QStringList KVQDebugMenuCollectionViewController::adminToolsCellIdentifiers() const {
    return sections().value(1);
}

QStringList KVQDebugMenuCollectionViewController::debugCellIdentifiers() const {
    return sections().value(2);
}

// A section or row out of range gives an empty identifier, which cellForItem answers with a blank
// cell.
QString KVQDebugMenuCollectionViewController::cellIdentifierForIndexPath(IndexPath indexPath) const {
    return sections().value(indexPath.section).value(indexPath.row);
}

void KVQDebugMenuCollectionViewController::doneButtonTapped() {
    dismiss(true);
}

QWidget *KVQDebugMenuCollectionViewController::loadView() {
    // Kept as a member because viewDidLoad registers the tools on it.
    m_collectionView = makeDebugCollectionView(kHeaderHeight);
    return m_collectionView;
}

void KVQDebugMenuCollectionViewController::viewDidLoad() {
    KVQDebugScreen::viewDidLoad();
    navigationItem().setRightBarButtonItem(BarButtonItem::withTitle(
        QuillhavenStrings::DoneButtonTitle(), this, [this] { doneButtonTapped(); }, BarButtonItem::Role::Done));
    CollectionView &view = *m_collectionView;
    // Every identifier that sectionsFor can list is registered here, before the data source is
    // set, so that the view finds a cell type for each one it may ask for.
    registerTool<KVQDebugVersionCollectionViewCell>(view, kKVQDebugVersionCellIdentifier);
    registerTool<KVQEmailCrashReportCell>(view, kKVQEmailCrashReportCellIdentifier);
    registerTool<KVQDebugLoggingCell>(view, kKVQDebugLoggingCellIdentifier);
    registerTool<KVQDebugBigSyncCollectionViewCell>(view, kKVQDebugBigSyncCellIdentifier);
    registerTool<KVQQueryDatabaseCollectionViewCell>(view, kKVQQueryDatabaseCellIdentifier);
    registerTool<KVQFeatureFlagsCollectionViewCell>(view, kKVQDebugFeatureFlagsCellIdentifier);
    registerTool<LFSyncOptionsCellCollectionViewCell>(
        view, LFSyncOptionsCellCollectionViewCell::kLFDebugSyncOptionsCellIdentifier);
    registerTool<KVQDebugUserDataMigrationCollectionViewCell>(view, kKVQDebugUserDataMigrationReuseIdentifier);
    registerTool<KVQDebugCrashCell>(view, kKVQDebugCrashCellIdentifier);
    registerTool<KVQDebugLoginTimeoutCell>(view, kKVQDebugLoginTimeoutCellIdentifier);
    registerTool<KVQDebugPerfProfileCell>(view, kKVQDebugPerfProfileCellIdentifier);
    registerTool<KVQDebugMockDataCell>(view, kKVQDebugMockDataCellIdentifier);
    registerTool<KVQDebugBluetoothCell>(view, kKVQDebugBluetoothCellIdentifier);
    registerTool<KVQDebugGameCollectionViewCell>(view, KVQDebugGameCollectionViewCell::kKVQDebugGameCellIdentifier);
    view.setDataSource(this);
    view.setDelegate(this);
}

// Counts the filled lists, which works as a section count only because empty ones come last: an
// admin in production gets 2, and other users there get 1. An empty list between two filled ones
// would hide the last.
int KVQDebugMenuCollectionViewController::numberOfSections(CollectionView &) {
    return int(std::ranges::count_if(sections(), [](const QStringList &section) { return !section.isEmpty(); }));
}

int KVQDebugMenuCollectionViewController::numberOfItems(CollectionView &, int section) {
    return int(sections().value(section).size());
}

Cell *KVQDebugMenuCollectionViewController::cellForItem(CollectionView &view, IndexPath indexPath) {
    const QString identifier = cellIdentifierForIndexPath(indexPath);
    // An identifier outside the full list, the empty one included, is never passed to dequeueCell.
    Cell *cell = m_cellIdentifiers.contains(identifier) ? view.dequeueCell(identifier) : nullptr;
    // The cast gives null for a null cell as well as for a tool that opens no screen. Those that
    // do need this controller for performSegue, and get it each time they are handed out.
    if (auto *controllable = dynamic_cast<KVQViewControllable *>(cell))
        controllable->viewController = this;
    // The view gets a blank cell and not null when there is no tool to show.
    return cell ? cell : new Cell;
}

QWidget *KVQDebugMenuCollectionViewController::viewForSupplementaryElement(CollectionView &, const QString &kind,
                                                                           IndexPath indexPath) {
    if (kind != kSectionHeader)
        return nullptr;
    // Indexed by section, so the order must follow the lists of sectionsFor.
    const QStringList titles{QuillhavenStrings::DebugMenuAppInfo(), QuillhavenStrings::DebugMenuAdminTools(),
                             QuillhavenStrings::DebugMenuDebugAddtions()};
    auto *header = new KVQDebugHeaderCollectionViewCell(titles.value(indexPath.section));
    header->setObjectName(kHeaderCellReuseIdentifier);
    return header;
}

KVQDebugVersionCollectionViewCell::KVQDebugVersionCollectionViewCell() : KVQDebugCell(u"Version"_s) {
    detailLabel()->setText(Bundle::infoValue(kLanternFieldReleaseVersion).toText());
    detailLabel()->setObjectName(u"versionLabel"_s);
}

// The button starts with its enabled title, but setHasReport at the end of the constructor settles
// both title and state from the file on disk.
KVQEmailCrashReportCell::KVQEmailCrashReportCell()
    : KVQDebugCell(u"Crash Report"_s),
      m_crashReportButton(actionButton(QuillhavenStrings::CrashReportEmailButtonEnabled())) {
    m_crashReportButton->setObjectName(u"crashReportButton"_s);
    m_crashReportButton->tapped.connect(this, [this] { handleButtonPress(); });
    setControls({m_crashReportButton});
    // Only a new cell looks again: a report written while the menu is open shows the next time.
    setHasReport(QFileInfo::exists(LFCrashReporter::crashReportPath()));
}

QString KVQEmailCrashReportCell::crashEmailSubject() {
    return formatText("%@ %@", QuillhavenStrings::CrashReportEmailSubjectPrefix(),
                      Bundle::infoValue(u"CFBundleDisplayName"_s));
}

// Gives the event line, the app line, an empty line and the help text. Without an open event the
// first line still appears, with an empty MaybeText in place of the name.
QString KVQEmailCrashReportCell::crashEmailBody() {
    const Event::Ptr event = Event::selectedEvent();
    return formatText(
        "%@\n%@\n\n%@",
        formatText("%@: %@", QuillhavenStrings::CrashReportEmailSubjectPrefix(), event ? event->name : MaybeText()),
        formatText("App: %@", Bundle::infoValue(u"CFBundleDisplayName"_s)),
        QuillhavenStrings::CrashReportEmailHelpText());
}

void KVQEmailCrashReportCell::handleButtonPress() {
    // Read first, so that a report that has gone meanwhile is not sent as an empty attachment.
    const std::optional<QByteArray> report = readFile(LFCrashReporter::crashReportPath());
    // The file was there when the cell was made but cannot be read now: no mail opens, and the
    // button changes to its disabled form.
    if (!report)
        return showNoReport();
    const UserPtr user = User::applicationUser();
    // Admins send the report to their own address; everyone else, also when nobody is signed in,
    // sends it to the mailbox from the build settings.
    const MaybeText recipient = user && user->isAdmin() ? user->email() : Bundle::infoText(kSupportMailboxKey);
    auto invocation = KVQMailComposeInvocation::invocationWithRecipient(recipient, crashEmailSubject());
    // Carries the bytes read above, so the mail does not depend on the file any longer.
    invocation.attachment = KVQMailAttachment{*report, u"text/plain"_s, u"CrashReport.txt"_s};
    invocation.message = crashEmailBody();
    // The callback captures nothing, so it does not matter whether this cell still exists when the
    // composer closes. The outcome is only logged; the report stays on disk and can be sent again.
    KVQMailComposeManager::openComposeWithInvocation(invocation, [](bool success) {
        logDebug("Crash report mail invocation did complete with success: %@", success ? "YES" : "NO");
    });
}

void KVQEmailCrashReportCell::showNoReport() {
    logError("Could not read the crash report at %@", LFCrashReporter::crashReportPath());
    setHasReport(false);
}

// Changes state and title together, so that the button never offers a report it cannot send or
// denies one while enabled.
void KVQEmailCrashReportCell::setHasReport(bool hasReport) {
    m_crashReportButton->setEnabled(hasReport);
    m_crashReportButton->setTitle(hasReport ? QuillhavenStrings::CrashReportEmailButtonEnabled()
                                            : QuillhavenStrings::CrashReportEmailButtonDisabled());
}

} // namespace qh
