#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

/// The organiser's replacement texts for one locale.
class Translation : public Entity<Translation, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();
    /// Overwrites the columns that the dictionary has.
    static void updateTranslation(Translation &translation, const Value &dictionary);

    Value translationsDictionary;
    MaybeText localeName;
};

struct KVQTranslationsHelper {
    /// What the selected event calls this kind of record; the text itself when it has no name of its own for it.
    static QString translatedStringForString(const QString &text);
};

} // namespace qh
