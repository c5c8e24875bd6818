#pragma once

#include "core/ZizidoZiduraKeys.h"

// An item shared into the friends' feed or the community, handed from the screen that shares it
// to the share composer through the parameter cache. Any screen may write it (the stock screens
// sit below the sharing library), so it lives here.
namespace zizidozidura {

// The model that carries what a sharing screen hands a composer besides the card (the back-alert
// flag, prepared text and pictures).
inline const QString ShareParamModel = QStringLiteral("ZizidoZiduraShareParam");
inline const QString ShareShowBackAlertViewKey = QStringLiteral("ZizidoZiduraShareShowBackAlertView");

// The card of a shared item: what the share composers show (title, content, icon) and send (all
// but the icon). `param` is the JSON text the item's own screen reads; `pview` names that screen
// here, `cls` and `pkg` on the other phone client.
struct ShareCard {
    QString type, title, content, icon, cls, pkg, pview, param;
    bool showBackAlert = false;
};

// Leaves the card for the next share composer: its fields under this model's share keys, the
// back-alert flag under ShareParamModel. Any screen may write it (the stock screens sit below the
// sharing library), so it lives here.
inline void putShareCard(const ShareCard &card)
{
    put(QStringLiteral("ZizidoZiduraShareType"), card.type);
    put(QStringLiteral("ZizidoZiduraShareTitle"), card.title);
    put(QStringLiteral("ZizidoZiduraShareContent"), card.content);
    put(QStringLiteral("ZizidoZiduraShareIcon"), card.icon);
    put(QStringLiteral("ZizidoZiduraShareCLS"), card.cls);
    put(QStringLiteral("ZizidoZiduraSharePKG"), card.pkg);
    put(QStringLiteral("ZizidoZiduraSharePView"), card.pview);
    put(QStringLiteral("ZizidoZiduraShareParam"), card.param);
    QMXCache::shareQMXCache().putValueToParamDictionary(ShareParamModel, card.showBackAlert, ShareShowBackAlertViewKey);
}

// The card a sharing screen left, its entries removed so that a later composer does not show it
// again (the back-alert flag stays in its own model, which the sharing screen rewrites each time).
inline ShareCard takeShareCard()
{
    const auto take = [](const char *key) {
        const QString k = QString::fromLatin1(key);
        const QString text = value(k).toString();
        remove(k);
        return text;
    };
    ShareCard card;
    card.title = take("ZizidoZiduraShareTitle");
    card.content = take("ZizidoZiduraShareContent");
    card.icon = take("ZizidoZiduraShareIcon");
    card.param = take("ZizidoZiduraShareParam");
    card.type = take("ZizidoZiduraShareType");
    card.cls = take("ZizidoZiduraShareCLS");
    card.pview = take("ZizidoZiduraSharePView");
    card.pkg = take("ZizidoZiduraSharePKG");
    card.showBackAlert =
        QMXCache::shareQMXCache().getValueFromModelDictionary(ShareParamModel, ShareShowBackAlertViewKey).toBool();
    return card;
}

} // namespace zizidozidura
