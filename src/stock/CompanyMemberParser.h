#pragma once

#include "core/QMXBaseParserJson.h"
#include "stock/CompanyMember.h"

// Reads one object into a CompanyMember: every field with the never-failing getters (an absent key reads
// as the empty text or 0; an object that is not a map reads as an empty one). Keeps nothing between
// calls, so one parser serves a whole list.
class CompanyMemberParser : public QMXBaseParserJson {
public:
    CompanyMember parser(const QVariant &json);
};
