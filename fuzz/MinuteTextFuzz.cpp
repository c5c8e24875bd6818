// The quote server's compact minute-data texts, every parser on the same text, and the chart's
// placement of the points they give.
#include "FuzzSupport.h"

#include "stock/ParserShareTimeUtil.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    ParserShareTimeUtil::ShareTimeDic stock = ParserShareTimeUtil::parserMinuteDataHisAndMaAndVol(text);
    ParserShareTimeUtil::ShareTimeDic index;
    ParserShareTimeUtil::parserMinuteDataHisForIndex(text, index);
    ParserShareTimeUtil::parserMaResultHisForIndex(text, index);
    ParserShareTimeUtil::parserMinuteDataHisForHome(text, stock);

    for (const auto *dic : {&stock, &index}) {
        for (auto it = dic->cbegin(); it != dic->cend(); ++it) {
            // A point is kept under its own minute.
            if (it.key() != it.value().time)
                abort();
            fuzz::keep(ParserShareTimeUtil::getCharPixelX(1.5f, it.key()));
            fuzz::keep(ParserShareTimeUtil::getCharPixelY(20.0f, 0.01f, float(it.value().miData), 120.0f));
            fuzz::keep(ParserShareTimeUtil::getCharVolPixelY(1e6f, 1e4f, float(it.value().volData)));
        }
    }
    // The axis and the clock-time reader on the raw text too.
    fuzz::keep(ParserShareTimeUtil::minuteIndexForTime(text));
    fuzz::keep(ParserShareTimeUtil::getTimeStringToHHMM(text));
    fuzz::keep(ParserShareTimeUtil::timeForMinuteIndex(ParserShareTimeUtil::minuteIndexForTime(text)));
    return 0;
}
