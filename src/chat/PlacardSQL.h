#pragma once

#include "core/QMXPlacard.h"

// The announcements the user dismissed for good (table placard), one row per announcement time.
// The home screen sends the newest one's time with its client-information request.
class PlacardSQL {
public:
    // Stores the announcement under its placardTime, replacing one of the same time; false when it
    // could not be stored (no placardTime included).
    bool replacePlacardSQl(const QMXPlacard &placard);
    // The announcement with the greatest placardTime; an empty record when there is none.
    QMXPlacard selectPlacardSQl();
};
