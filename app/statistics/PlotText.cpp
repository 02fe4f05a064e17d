// SPDX-License-Identifier: MIT
#include "app/statistics/PlotText.h"

#include "report/readout/GroupDigits.h"
#include "report/readout/ScaledNumbers.h"

#include <string>

// Turns numbers into plot labels, mostly by handing them to the shared formatters of
// report/readout and converting their std::string from UTF-8.
QString ScaledCount(uint64_t count)
{
    return QString::fromStdString(CountWithPrefix(count));
}

QString GroupedCount(uint64_t count)
{
    return QString::fromStdString(GroupDigits(3, std::to_string(count)));
}

QString TenthsOfSecond(size_t tenths)
{
    // Whole seconds go without a decimal: 20 gives "2", 15 gives "1.5".
    return tenths % 10 == 0 ? QString::number(tenths / 10)
                            : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QString IntervalLabel(long double ticks)
{
    return QString::fromStdString(TicksWithUnit(ticks));
}

QString FrameIntervalLabel(uint32_t ticks)
{
    return QString::fromStdString(FrameIntervalWithUnit(ticks));
}
