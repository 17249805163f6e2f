/*
 * Builds an event's theme from JSON text and describes how it is stored. themeWithThemeJson()
 * parses the text once into colours and pictures, and toDictionary() gives them back in the same
 * shape. KVQThemeAsset reads one picture's entry and works out where its file belongs.
 */
#include "theme/KVQTheme.h"

#include "database/KVQOidGenerator.h"
#include "foundation/Json.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/strings/Strings.h"
#include "platform/Home.h"
#include "platform/SafePath.h"
#include "sync/assets/KVQAssetHttpClient.h"

namespace qh {

KVQThemeAsset::KVQThemeAsset(const Value &element)
    : uri(element["uri"].asText()), localPath(element["path"].asText()), isCustom(element["custom"].toBool()),
      isTintable(element["tintable"].toBool()) {}

bool KVQThemeAsset::isDownloadable() const {
    return lf_hasText(uri) && lf_hasText(localPath);
}

MaybeText KVQThemeAsset::filePath() const {
    // The path comes from the theme's JSON, so it is confined to the private folder before it is
    // made a full path.
    return KVQAssetHttpClient::fullLocalPathFor(
        confinedPath(Home::privateDocumentsFolder(), localPath.value_or(QString())));
}

const EntityClass &KVQTheme::entityClass() {
    using namespace mapping;
    static const auto description = describe<KVQTheme>(
        "themes", {text("themeJson", "theme_json", &KVQTheme::themeJson)}, {.singularJSONName = "theme"});
    return description;
}

KVQTheme::Ptr KVQTheme::themeWithThemeJson(const QString &json) {
    // Replaced before parsing, so that the stored text and the parsed elements hold the same
    // paths.
    const QString text = stringWithScaledAssetPathString(json);
    const Value elements = objectFromJSONString(text)["theme"];
    // An answer without colours or pictures is no theme, and must not take the place of the one kept.
    if (!elements["colors"].isObject() && !elements["images"].isObject())
        return nullptr;
    auto theme = std::make_shared<KVQTheme>();
    // Every call generates an oid, even for text seen before.
    theme->oid = KVQOidGenerator::generateOidString();
    theme->themeJson = text;
    theme->colorElements = elements["colors"].toObject();
    theme->imageElements = elements["images"].toObject();
    return theme;
}

Value KVQTheme::toDictionary() const {
    // Built from the parsed elements, not from themeJson, so a theme read from its table gives two
    // empty objects.
    return Value::Object{{"theme", Value::Object{{"colors", colorElements}, {"images", imageElements}}}};
}

} // namespace qh
