/*
 * Joins items with commas, but puts lastWord before the last; one item stands alone.
 */
#include "ListInWords.h"

QString ListInWords(QStringList items, const QString& lastWord) {
    const QString last = items.isEmpty() ? QString() : items.takeLast();
    return items.isEmpty() ? last
                           : items.join(QStringLiteral(", ")) + u' ' + lastWord + u' ' + last;
}
