/*
 * Takes plain text out of HTML in two ways. One streams the fragment as XML and collects the text
 * of each innermost block, giving up on markup that is not well formed; the other lets
 * QTextDocument lay out whatever it gets and reads the text back.
 */
#include "foundation/strings/HtmlBlocks.h"

#include "platform/Log.h"

#include <QTextDocument>
#include <QXmlStreamReader>

namespace qh {
namespace {

bool isBlockElement(QStringView name) {
    static const QStringList names = u"div dl h1 h2 h3 h4 h5 h6 h7 ol p pre table ul"_s.split(u' ');
    return names.contains(name, Qt::CaseInsensitive);
}

/// Gives no style sheet or picture at all, where a plain document would read the names as paths.
class InertDocument : public QTextDocument {
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

QStringList extractStrings(const QString &html) {
    QXmlStreamReader reader(html);
    reader.setNamespaceProcessing(false);
    QStringList blocks;
    MaybeText block;
    while (!reader.atEnd()) {
        reader.readNext();
        // A nested block starts the text afresh, and its end closes collecting, so an outer
        // block's own text is dropped: "<div>a<p>b</p>c</div>" gives only "b".
        if (reader.isStartElement() && isBlockElement(reader.name()))
            block = QString();
        else if (block && reader.isStartElement() && reader.name().compare(u"br", Qt::CaseInsensitive) == 0)
            *block += u'\n';
        else if (block && reader.isCharacters())
            *block += reader.text();
        else if (block && reader.isEndElement() && isBlockElement(reader.name()))
            blocks.append(*std::exchange(block, std::nullopt));
    }
    // An error discards even the blocks already collected.
    if (reader.hasError()) {
        logDebug("extractStrings Oops. %@", reader.errorString());
        return {html};
    }
    return blocks;
}

QString plainTextOfHtml(const QString &html) {
    InertDocument document;
    document.setHtml(html);
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed();
}

} // namespace qh
