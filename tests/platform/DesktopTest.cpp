/*
 * Asks a link opener and a mail program what they can handle while one list of types is rewritten
 * beneath them, so the same objects must answer from the list as it stands.
 */
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/MailDrafts.h"
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

namespace qh::test {

// The desktop's programs are those its lists of types name, looked up in the home alone.
TEST(Desktop, MailIsOfferedOnlyWhenAProgramTakesDrafts) {
    const QString desktop = Home::temporaryFolder() + u"/desktop"_s;
    // Programs installed on the machine running the test would otherwise change the answers.
    for (const char *variable : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
        qputenv(variable, (desktop + u'/' + variable).toUtf8());
    const QString list = desktop + u"/XDG_DATA_HOME/applications/mimeinfo.cache"_s;
    DesktopUrlOpener opener;
    DesktopMailProgram mail;

    EXPECT_FALSE(mail.canSendMail());
    // A mailto link counts as openable with no list at all. Drafts need a program for
    // message/rfc822, and a mailto handler alone does not do.
    EXPECT_TRUE(opener.canOpenUrl(u"mailto:ada@example.com"_s));
    EXPECT_FALSE(opener.canOpenUrl(u"tel:5550101"_s));

    ASSERT_FALSE(writeFileAtomically(list, "[MIME Cache]\nx-scheme-handler/mailto=links.desktop;\n"));
    EXPECT_FALSE(mail.canSendMail());

    ASSERT_FALSE(writeFileAtomically(list, "[MIME Cache]\nx-scheme-handler/tel=phone.desktop;\n"
                                           "message/rfc822=mail.desktop;\n"));
    EXPECT_TRUE(mail.canSendMail());
    EXPECT_TRUE(opener.canOpenUrl(u"tel:5550101"_s));
}

} // namespace qh::test
