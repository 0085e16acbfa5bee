#pragma once
// The size factor of a benchmark's account set: VELMORA_BENCH_SCALE, 1 when unset or not a
// positive number.

#include <QString>
#include <QtGlobal>

inline double scale()
{
    bool ok = false;
    const double s = qEnvironmentVariable("VELMORA_BENCH_SCALE").toDouble(&ok);
    return ok && s > 0 ? s : 1.0;
}
