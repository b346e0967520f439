/*
 * Splits the text into words and reads them from the end, so a lone word is a local number and
 * words beyond the third from the end are not read. The digits are filtered from the readable
 * form, so the two agree on which parts were left out.
 */
#include "stations/dialcomposer.h"

#include <QRegularExpression>
#include <QStringList>

ComposedNumber ComposeDialNumber(const QString& text, const IDialCodes& codes,
                                 const QString& internationalCode) {
    ComposedNumber n;
    n.raw = text;
    static const QRegularExpression kWordBreak(QStringLiteral("[ \\r\\n]+"));
    const QStringList words = text.trimmed().split(kWordBreak, Qt::SkipEmptyParts);
    const auto word = [&words](qsizetype fromEnd) {
        return words.size() >= fromEnd ? words[words.size() - fromEnd].trimmed() : QString();
    };
    n.local = word(1);
    n.area = word(2);
    n.country = word(3);

    if (n.area.isEmpty()) {
        n.country.clear();
    } else if (n.country.isEmpty() &&
               (n.area.contains(QLatin1Char('+')) || codes.IsNationEntry(n.area))) {
        n.country = QString(n.area).remove(QLatin1Char('+'));
        n.area.clear();
    } else {
        n.area.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        n.country.remove(QLatin1Char('+'));
    }

    bool international = false;
    if (!n.country.isEmpty() && !codes.IsCountryCode(n.country)) {
        n.composed = internationalCode + n.country;
        international = true;
    }
    // Behind a foreign country the area stays even if it equals the console's own area code, which
    // counts only at home.
    if (!n.area.isEmpty() && (international || !codes.IsAreaCode(n.area)))
        n.composed += " (" + n.area + ")";
    if (!n.local.isEmpty())
        n.composed += ' ' + n.local;
    n.composed = n.composed.trimmed();
    n.digits = FilterDialChars(n.composed).trimmed();
    return n;
}

QString FilterDialChars(const QString& text) {
    QString out;
    for (QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'#' || c == u'*')
            out += c;
    }
    return out;
}
