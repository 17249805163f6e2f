#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

/// One picture of a theme.
struct KVQThemeAsset {
    explicit KVQThemeAsset(const Value &element);

    bool isDownloadable() const;
    /// Where the file belongs; nothing for a path that leads out of the private documents folder, or to a database.
    MaybeText filePath() const;

    MaybeText uri;
    /// Below the private documents folder.
    MaybeText localPath;
    bool isCustom;
    bool isTintable;
};

/// An event's colours and pictures, by key. It is not changed once built.
class KVQTheme : public Entity<KVQTheme, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    /// Null unless the text is a JSON object whose "theme" holds an object of colours or one of pictures.
    static Ptr themeWithThemeJson(const QString &json);

    Value toDictionary() const;

    /// With ":size" replaced by the name of the variant for this device.
    MaybeText themeJson;
    /// Not stored: a theme read from its table has only the text.
    Value::Object colorElements;
    Value::Object imageElements;
};

} // namespace qh
