// The investor game's replies: accounts, stock lists, funds, net values, operations and comments
// (the record parsers of InvestorParsers.h), each given every object of the reply.
//
// Input: the reply's body.
#include "ReplyFuzz.h"

#include "investor/InvestorParsers.h"

namespace {

void readValue(const QVariant &value, int depth)
{
    Q_UNUSED(depth)
    const QVariantMap map = value.toMap();
    fuzz::keep(MyAccountParser().parser(map));
    fuzz::keep(StockListParser().parser(map));
    fuzz::keep(UserFundParser().parser(map));
    fuzz::keep(NetValueParser().parser(map));
    fuzz::keep(OperationalRecordParser().parser(map));
    fuzz::keep(CommentParser().parser(map));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readReply(data, size, readValue);
    return 0;
}
