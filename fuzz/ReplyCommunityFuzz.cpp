// The community's replies: the plaza's top and landlord posts (as a list and in detail), follows,
// comments and likes (ZizidoZiduraPlazaRecordParser).
//
// Input: the reply's body.
#include "ReplyFuzz.h"

#include "community/ZizidoZiduraPlazaRecordParser.h"

namespace {

void readValue(const QVariant &value, int depth)
{
    Q_UNUSED(depth)
    ZizidoZiduraPlazaRecordParser parser;
    fuzz::keep(parser.parserPlazaTop(value));
    fuzz::keep(parser.parserPlazaLandlord(value, false));
    fuzz::keep(parser.parserPlazaLandlord(value, true));
    fuzz::keep(parser.parserPlazaLandlord(value, QStringLiteral("#3a6ea5"), true, true));
    fuzz::keep(parser.parserPlazaLandlordForDetail(value));
    fuzz::keep(parser.parserPlazaFollow(value));
    fuzz::keep(parser.parserComment(value));
    fuzz::keep(parser.parserGood(value));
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
