/*
 * Rewrites a string one code point at a time, escaping those whose Unicode category marks them as
 * acting rather than showing, and copying the others unchanged. Surrogate pairs are joined before
 * the test, so a character beyond the first plane is judged and escaped as a whole.
 */
#include "VisibleText.h"

#include <QChar>

namespace rq {
namespace {

bool actsInsteadOfShowing(char32_t c)
{
    if (c == 0x200C || c == 0x200D)  // zero-width non-joiner and joiner shape real scripts and emoji
        return false;
    // The caller has joined proper pairs, so a surrogate here stands alone and is escaped.
    if (QChar::isSurrogate(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

void appendEscape(QString& out, char32_t c)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool bmp = c <= 0xFFFF;
    out += bmp ? QLatin1String("\\u") : QLatin1String("\\U");
    // Highest digit first: a shift of 12 gives four digits, so 0x202E yields 2, 0, 2, E; 28 gives
    // eight.
    for (int shift = bmp ? 12 : 28; shift >= 0; shift -= 4)
        out += QLatin1Char(kHex[(c >> shift) & 0xF]);
}

}  // namespace

QString withVisibleControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        if (actsInsteadOfShowing(c))
            appendEscape(out, c);
        else if (pair)
            out.append(text[i]).append(text[i + 1]);
        else
            out.append(text[i]);
        i += pair ? 1 : 0;
    }
    return out;
}

}  // namespace rq
