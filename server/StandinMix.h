#pragma once

#include <QtGlobal>

// A fixed mix of two numbers, for seeded stand-in data that is the same on every start.
inline quint32 standinMix(quint32 a, quint32 b)
{
    quint32 h = a * 2654435761u ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return h;
}
