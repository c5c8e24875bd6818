// The news replies: the grapevine (GrapevineJsonParser), hot spots with their comments and stocks
// (HotspotJsonParser) and the schedule's time line, articles and comments (ScheduleJsonParser).
//
// Input: the reply's body.
#include "ReplyFuzz.h"

#include "news/GrapevineJsonParser.h"
#include "news/HotspotJsonParser.h"
#include "news/ScheduleJsonParser.h"

namespace {

// Handed to readReply as its callback, so it runs once for each value visited. List parsers and
// item parsers all get the same value, which means each also sees shapes meant for the others. The
// parser objects are made anew per value but shared by the calls within it.
void readValue(const QVariant &value, int depth)
{
    Q_UNUSED(depth)
    GrapevineJsonParser grapevine;
    fuzz::keep(grapevine.parseGrapevineList(value));
    fuzz::keep(grapevine.parseGrapevineDetailInfo(value));
    fuzz::keep(grapevine.parseGrapevineDetailComment(value));
    HotspotJsonParser hotspot;
    fuzz::keep(hotspot.parserHotspotArticle(value));
    fuzz::keep(hotspot.parserHotspotComment(value));
    fuzz::keep(hotspot.parserHotspotArticleStock(value));
    fuzz::keep(hotspot.parserArticleList(value));
    fuzz::keep(hotspot.parserCommentList(value));
    fuzz::keep(hotspot.parserArticleStockList(value));
    ScheduleJsonParser schedule;
    fuzz::keep(schedule.parseTimeLineList(value));
    fuzz::keep(schedule.parseTimeLineItem(value));
    fuzz::keep(schedule.parseScheduleArticleItem(value));
    fuzz::keep(schedule.parseScheduleArticleItemStockList(value));
    fuzz::keep(schedule.parseScheduleCommentList(value));
    fuzz::keep(schedule.parseScheduleCommmentItem(value));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // For {"list":[{},{}]} readValue runs four times: root, list and both records, whose own
    // fields lie below the last depth. A body that fails to decode still causes one call, with an
    // invalid QVariant.
    fuzz::readReply(data, size, readValue);
    return 0;
}
