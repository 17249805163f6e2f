#include "model/event/Translation.h"

#include "database/DatabaseContexts.h"
#include "model/RecordJson.h"

namespace qh {

const EntityClass &Translation::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<Translation>("translations",
                              {
                                  json("translationsDictionary", "translations", &Translation::translationsDictionary),
                                  text("localeName", "locale", &Translation::localeName),
                              },
                              {.singularJSONName = "translation"});
    return description;
}

void Translation::updateTranslation(Translation &translation, const Value &dictionary) {
    overwriteWithColumns(translation, dictionary);
}

QString KVQTranslationsHelper::translatedStringForString(const QString &text) {
    const auto translation = Translation::findFirstInDatabaseQueue(currentEventDatabaseQueue(), {});
    return translation ? translation->translationsDictionary[u"entity_name"_s][text].asText().value_or(text) : text;
}

} // namespace qh
