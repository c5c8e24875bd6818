#include "paper/PaperResources.h"

#include "platform/Bundle.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the registration function of "paper.qrc" here.
static void registerPaperQrc()
{
    Q_INIT_RESOURCE(paper);
}

void initPaperResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerPaperQrc();
        // A picture asked for before the registration would stay a placeholder.
        platform::Bundle::clearCache();
    });
}
