#pragma once

// A list of columns that two screens hold at once: the home hands its tab's list to the edit
// screen through the parameter cache, and a column removed there is gone from the home's list too.
#include "talk/StockTalkRecords.h"

#include <QList>
#include <QMetaType>

#include <memory>

using StockTalkAlbumListRef = std::shared_ptr<QList<StockTalkAlbumItem>>;
Q_DECLARE_METATYPE(StockTalkAlbumListRef)
