/*
 * Value type that addresses a row by section and row, usable as a sorted key, as a QHash key and
 * in debug output. The comparisons all derive from == and <, so they stay consistent with each
 * other.
 */
#pragma once

#include <QDebug>
#include <QHashFunctions>

namespace ui {

// A row in a sectioned list: (section, row). Default-constructed paths are invalid and stand for
// "no row" (nothing selected, a point between rows).
struct IndexPath {
    int section = -1;
    int row = -1;

    constexpr IndexPath() = default;
    constexpr IndexPath(int sectionIndex, int rowIndex) : section(sectionIndex), row(rowIndex) {}

    // Takes the row first, the reverse of the constructor: forRow(3, 1) equals IndexPath(1, 3).
    static constexpr IndexPath forRow(int row, int section) { return IndexPath(section, row); }

    constexpr bool isValid() const { return section >= 0 && row >= 0; }

    friend constexpr bool operator==(const IndexPath &a, const IndexPath &b)
    {
        return a.section == b.section && a.row == b.row;
    }
    friend constexpr bool operator!=(const IndexPath &a, const IndexPath &b) { return !(a == b); }
    friend constexpr bool operator<(const IndexPath &a, const IndexPath &b)
    {
        // Section decides first, and row only within the same section: (0, 9) < (1, 0) < (1, 2). A
        // default path (-1, -1) sorts before every valid one.
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
    friend constexpr bool operator>(const IndexPath &a, const IndexPath &b) { return b < a; }
    friend constexpr bool operator<=(const IndexPath &a, const IndexPath &b) { return !(b < a); }
    friend constexpr bool operator>=(const IndexPath &a, const IndexPath &b) { return !(a < b); }

    friend size_t qHash(const IndexPath &p, size_t seed = 0) noexcept
    {
        // Hashes the same two fields that == compares, so equal paths get equal hashes.
        return qHashMulti(seed, p.section, p.row);
    }
    friend QDebug operator<<(QDebug dbg, const IndexPath &p)
    {
        QDebugStateSaver saver(dbg);
        dbg.nospace() << "IndexPath(" << p.section << ", " << p.row << ')';
        return dbg;
    }
};

} // namespace ui
