/*
 * Shows a bookmark through the button's selected state and its accessible name, and dresses three
 * control states with a themed icon and tint whenever followTheme calls for it.
 */
#include "lists/table_list/KVQBookmarkButton.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Theming.h"

namespace qh {

KVQBookmarkButton::KVQBookmarkButton(bool isBookmarked, QWidget *parent) : Button(parent) {
    setObjectName(u"bookmark_button"_s);
    setBookmarked(isBookmarked);
    followTheme(this, [this] { applyTheme(); });
}

// The name changes along with the state, so a screen reader can tell the two apart.
void KVQBookmarkButton::setBookmarked(bool isBookmarked) {
    setSelected(isBookmarked);
    setAccessibleName(isBookmarked ? QuillhavenStrings::BookmarkedActionTitle()
                                   : QuillhavenStrings::BookmarkActionTitle());
}

void KVQBookmarkButton::applyTheme() {
    const auto dress = [this](ControlState state, const QString &imageKey, const QColor &tint) {
        // At its own size, in the middle.
        const auto show = [this, state](const Image &image) { setImage(image, state); };
        const KVQThemeEngine &theme = KVQThemeEngine::sharedInstance();
        setTitleColor(tint, state);
        // The image at hand goes first and the fetched one replaces it. In the other order, a
        // quick answer could be overwritten by the fallback.
        show(theme.themeableImageForKey(imageKey));
        theme.fetchThemeableImageForKeyWithoutFallback(imageKey, guarded(this, show));
    };
    dress(ControlState::Normal, u"footer_bookmark"_s, style::kPlaceholder);
    for (const ControlState state : {ControlState::Highlighted, ControlState::Selected})
        dress(state, u"footer_bookmark_highlight"_s, themeAccentColor());
}

} // namespace qh
