#include "common/textorder.h"

namespace textorder {

namespace {

int sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

bool ParseWholeNumber(const QString& text, WholeNumber& n) {
    QStringView v(text);
    bool negative = false;
    if (!v.isEmpty() && (v[0] == u'+' || v[0] == u'-')) {
        negative = v[0] == u'-';
        v = v.mid(1);
    }
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return false;
    while (!v.isEmpty() && v[0] == u'0')
        v = v.mid(1);
    n.digits = v;
    n.sign = v.isEmpty() ? 0 : (negative ? -1 : 1);
    return true;
}

int CompareWholeNumbers(const WholeNumber& a, const WholeNumber& b) {
    if (a.sign != b.sign)
        return a.sign < b.sign ? -1 : 1;
    int magnitude = 0;
    if (a.digits.size() != b.digits.size())
        magnitude = a.digits.size() < b.digits.size() ? -1 : 1;
    else
        magnitude = sign(a.digits.compare(b.digits)); // equal lengths: digit by digit
    return a.sign < 0 ? -magnitude : magnitude;
}

QCollator ListCollator() {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

int CompareListTexts(const QCollator& collator, const QString& a, const QString& b) {
    WholeNumber na;
    WholeNumber nb;
    if (ParseWholeNumber(a, na) && ParseWholeNumber(b, nb))
        return CompareWholeNumbers(na, nb);
    return sign(collator.compare(a, b));
}

} // namespace textorder
