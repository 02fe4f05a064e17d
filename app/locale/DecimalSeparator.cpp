// SPDX-License-Identifier: MIT
#include "app/locale/DecimalSeparator.h"

#include <QLocale>

#include "text/FormatG8.h"

const std::string& DecimalSeparator()
{
    // Asked for every report, so the conversion is redone only when the
    // locale's symbol changes.
    static QString symbol; // empty, and so the full stop
    static std::string separator = DecimalSymbol({});
    if (const QString current = QLocale().decimalPoint(); current != symbol) {
        symbol = current;
        separator = DecimalSymbol(current.toStdString());
    }
    return separator;
}
