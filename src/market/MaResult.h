#pragma once

#include <QString>

// One reading of an index's average line; the intraday charts widen their range to max and min.
struct MaResult {
    float result = 0.0f;
    float max = 0.0f;
    float min = 0.0f;
    QString time;
    QString dateTime;
};
