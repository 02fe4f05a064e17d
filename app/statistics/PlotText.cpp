// SPDX-License-Identifier: MIT
#include "app/statistics/PlotText.h"

#include "app/readout/GroupDigits.h"
#include "run/RunStatistics.h"

#include <string>

QString ScaledCount(uint64_t count)
{
    if (count >= 1'000'000)
        return QString::number(double(count) / 1e6, 'g', 4) + QStringLiteral(" M");
    if (count >= 1'000)
        return QString::number(double(count) / 1e3, 'g', 4) + QStringLiteral(" k");
    return QString::number(count);
}

QString GroupedCount(uint64_t count)
{
    return QString::fromStdString(GroupDigits(3, std::to_string(count)));
}

QString TenthsOfSecond(size_t tenths)
{
    return tenths % 10 == 0 ? QString::number(tenths / 10)
                            : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QString IntervalLabel(long double ticks)
{
    const double seconds = double(ticks / TicksPerSecond);
    if (seconds >= 1)
        return QString::number(seconds, 'g', 3) + QStringLiteral(" s");
    if (seconds >= 1e-3)
        return QString::number(seconds * 1e3, 'g', 3) + QStringLiteral(" ms");
    return QString::number(seconds * 1e6, 'g', 3) + QStringLiteral(" µs");
}
