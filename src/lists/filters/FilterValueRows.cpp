/*
 * Wraps one database record per row and offers it as title, picture and sort order for a value
 * list. Columns are read by alias, and subclasses differ in the columns they use and the cell they
 * ask for. A portrait takes two steps: localAssetImage looks on the device, and
 * fetchRemoteAssetImage downloads and then notifies, after which the first can be asked again.
 */
#include "lists/filters/FilterValueRows.h"

#include "database/sql/Collation.h"
#include "foundation/ColorText.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/strings/KVQNameFormatter.h"
#include "foundation/strings/Strings.h"
#include "platform/Log.h"
#include "sync/assets/KVQAssetHttpClient.h"
#include "theme/images/Images.h"

namespace qh {

const QStringList &filterValueSortAliases() {
    // The order matters, as earlier columns outweigh later ones; the oid stands last to settle
    // ties.
    static const QStringList aliases{filterAlias::kSortDisplayFirstName, filterAlias::kSortDisplayLastName,
                                     filterAlias::kTitle, filterAlias::kOid};
    return aliases;
}

KVQListFilterOptionValueItemViewModel::KVQListFilterOptionValueItemViewModel(Value::Object columns)
    : m_columns(std::move(columns)) {
    setUniqueIdentifier(m_columns.value(filterAlias::kOid).toText());
    setReuseIdentifier(kListFilterOptionValueCell);
}

std::weak_ordering KVQListFilterOptionValueItemViewModel::compare(const KVQDataListSectionItemViewModel &other) const {
    for (const QString &alias : filterValueSortAliases()) {
        // The first column that differs decides. If the name columns tie, the titles "Qt" and "QT"
        // tie as well, since case is ignored, and the oid is compared next.
        if (const auto order = compareNoCase(text(alias), other.valueForAlias(alias).asText()); std::is_neq(order))
            return order;
    }
    return std::weak_ordering::equivalent;
}

KVQTrackFilterOptionValueItemViewModel::KVQTrackFilterOptionValueItemViewModel(Value::Object columns)
    : KVQListFilterOptionValueItemViewModel(std::move(columns)) {
    // Replaces the cell that the base constructor has just set.
    setReuseIdentifier(kListFilterOptionValueWithSmallImageCell);
}

Image KVQTrackFilterOptionValueItemViewModel::localAssetImage() const {
    const auto color = colorWithRGBString(text(filterAlias::kTrackColor));
    return color ? lf_circularImageWithSize({kDotSize, kDotSize}, color) : Image();
}

KVQSpeakerOptionItemViewModel::KVQSpeakerOptionItemViewModel(Value::Object columns)
    : KVQListFilterOptionValueItemViewModel(std::move(columns)) {
    setReuseIdentifier(kListFilterOptionValueWithImageCell);
}

QString KVQSpeakerOptionItemViewModel::title() const {
    // A display name without visible text counts as missing, and the name is then put together
    // from its parts.
    if (const MaybeText displayName = text(filterAlias::kDisplayName); lf_hasVisibleText(displayName))
        return *displayName;
    return KVQNameFormatter().name(text(filterAlias::kFirstName), text(filterAlias::kLastName),
                                   text(filterAlias::kSuffix));
}

Image KVQSpeakerOptionItemViewModel::localAssetImage() const {
    const QImage image =
        KVQAssetHttpClient::sharedInstance().localCachedImageForPath(scaledPath(filterAlias::kAssetPath));
    return image.isNull() ? Image() : Image(image);
}

void KVQSpeakerOptionItemViewModel::fetchRemoteAssetImage() {
    const MaybeText url = scaledPath(filterAlias::kAssetUrl);
    if (!url)
        return;
    // The asset path is the same one that localAssetImage reads. The weak pointer keeps a running
    // download from holding the row alive. A failure is only logged, and no change is announced.
    KVQAssetHttpClient::sharedInstance().fetchImageAt(
        url, scaledPath(filterAlias::kAssetPath),
        guarded(weak_from_this(), [this](const QImage &) { notifyDidChange(); }),
        [](const Error &error, const QString &) {
            logError("Failed to download asset (%@)", error.localizedDescription());
        });
}

MaybeText KVQSpeakerOptionItemViewModel::scaledPath(const QString &alias) const {
    const MaybeText path = text(alias);
    // A column without text gives nothing, which makes fetchRemoteAssetImage return before any
    // request.
    return lf_hasText(path) ? MaybeText(stringWithScaledAssetPathString(*path)) : std::nullopt;
}

} // namespace qh
