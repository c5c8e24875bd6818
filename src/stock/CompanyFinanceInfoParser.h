#pragma once

#include "core/QMXBaseParserJson.h"
#include "stock/CompanyFinanceInfo.h"

// Reads one object into a CompanyFinanceInfo: every field with the never-failing getters (an absent key reads
// as the empty text or 0; an object that is not a map reads as an empty one). Keeps nothing between
// calls, so one parser serves a whole list.
class CompanyFinanceInfoParser : public QMXBaseParserJson {
public:
    CompanyFinanceInfo parser(const QVariant &json);
};
