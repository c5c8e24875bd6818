/*
 * Orders intraday points by the number their time text scans to, not by text.
 */
#include "market/ShareTimeData.h"

#include "core/QMXBaseParserJson.h"

int ShareTimeData::compareKeysByAsc(const ShareTimeData &other) const
{
    const int mine = QMXBaseParserJson::scanInt(time);
    const int theirs = QMXBaseParserJson::scanInt(other.time);
    return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}
