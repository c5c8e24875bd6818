// The URL handler: links of the widget and replies of the social apps, as any other program may
// send them.
//
// Input: byte 0 picks the scheme put in front (none, the widget's, WeChat's, QQ's, Sina Weibo's);
// the rest is the URL text after it.
#include "FuzzSupport.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"

#include <cstdlib>

namespace {

const QString kWeChatId = QStringLiteral("wx0123456789abcdef");
const QString kWeiboKey = QStringLiteral("1234567890");

QMXAppDelegate *g_delegate = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    QMXAppDelegate::setWeChatAppId(kWeChatId);
    QMXAppDelegate::setWeiboAppKey(kWeiboKey);
    // Not launched: a widget link is kept for the home screen, as before the first screen shows.
    g_delegate = new QMXAppDelegate;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QString prefixes[] = {QString(), WidgetPageToHeader, kWeChatId + QStringLiteral("://"),
                                       QStringLiteral("tencent100371282://"), QStringLiteral("wb") + kWeiboKey + QStringLiteral("://")};
    const QString url = prefixes[data[0] % std::size(prefixes)] + fuzz::text(data + 1, size - 1);

    const QVariantMap params = QMXAppDelegate::widgetLinkParameters(url);
    qsizetype sink = 0;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        sink += it.key().size() + it.value().toString().size();

    const bool handled = g_delegate->handleOpenUrl(url);
    // The widget's links are always taken.
    if (url.startsWith(WidgetPageToHeader) && !handled)
        abort();
    if (url.isEmpty() && handled)
        abort();
    // Forget what the link left for the home screen, so that inputs do not pile up.
    QMXCache::shareQMXCache().removeParamFromModelDictionary(WidgetPageToParam, WidgetPageToParam);

    volatile qsizetype keep = sink;
    (void)keep;
    return 0;
}
