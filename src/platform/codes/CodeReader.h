#pragma once

#include <QImage>
#include <QList>
#include <QPolygon>
#include <QString>

#include <memory>

/// \file
/// All that the code plugin and its users know of each other. The plugin links none of our libraries, so that the
/// code library is loaded by the first scanner or badge rather than at every start.

namespace qh {

/// The kinds of printed code that are read: those of badges, tickets and goods.
/// A Code 39 code is read with every character. It is Code 39 mod 43 when its last character is the check of those
/// before it, which is written after the text given.
enum class CodeSymbology { UpcE, Code39, Code39Mod43, Ean13, Ean8, Code93, Code128, Pdf417, Qr, Aztec, Other };

struct ReadCode {
    CodeSymbology symbology = CodeSymbology::Other;
    QString text;
    /// Its corners in the picture, clockwise from the top left of the code as printed.
    QPolygon corners;
};

/// Reads the codes in pictures and draws codes. Thread-safe: one reader serves any number of threads at once.
class CodeReader {
public:
    /// The plugin's one exported function, of type `CodeReader *()`.
    static constexpr char kEntryPoint[] = "quillhavenCodeReader";

    /// The one reader of the process. The plugin is loaded by the first call. Null, and a log line, when it cannot be.
    static std::shared_ptr<CodeReader> shared();

    virtual ~CodeReader() = default;

    /// Every code of a symbology above in the picture, in the order found; those of other kinds are left out. A
    /// thorough read also looks at the picture turned and takes longer.
    virtual QList<ReadCode> read(const QImage &picture, bool thorough) const = 0;
    /// The code of that text, black on white with a quiet zone, at least `size` and in whole pixels a module; null
    /// when the text cannot be written in that symbology.
    virtual QImage write(CodeSymbology symbology, const QString &text, QSize size) const = 0;
};

} // namespace qh
