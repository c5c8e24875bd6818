#pragma once

#include "core/QMXCache.h"

#include <QString>
#include <QVariant>

// The keys of the community's parameter-cache model (ZizidoZiduraDic, "ZizidoZidura") and the
// notification names the community lists use. Several libraries read or write them (the stock
// screen, the home screen's poll, the avatar view, the community itself), so they live here, below
// all of them. The texts are the stored keys and must not change.
//
// A post list and the post thread hand each other a post through this model: the list writes the
// opened row and squareId, the thread writes back the post's counts, like state or its deletion,
// and the list applies them when it appears again (see ZizidoZiduraMainBaseView). The typed readers
// below read a key once and tell "absent" from a value.
namespace zizidozidura {

inline const QString PlazaSelectSection = QStringLiteral("ZizidoZiduraPlazaSelectSection");
inline const QString PlazaSelectRow = QStringLiteral("ZizidoZiduraPlazaSelectRow");
inline const QString PlazaDetailId = QStringLiteral("ZizidoZiduraPlazaDetailId");
inline const QString PlazaShowKeyboard = QStringLiteral("ZizidoZiduraPlazaShowKeyboard");
inline const QString PlazaDeleteRow = QStringLiteral("ZizidoZiduraPlazaDeleteRow");
inline const QString PlazaSelectRowCommentNum = QStringLiteral("ZizidoZiduraPlazaSelectRowCommentNum");
inline const QString PlazaSelectRowGoodNum = QStringLiteral("ZizidoZiduraPlazaSelectRowGoodNum");
inline const QString PlazaSelectRowMyGood = QStringLiteral("ZizidoZiduraPlazaSelectRowMyGood");
inline const QString PlazaHomeRefreshKey = QStringLiteral("ZizidoZiduraPlazaHomeRefresh");
inline const QString HeaderTextKey = QStringLiteral("ZizidoZiduraHeaderText");
inline const QString PlazaUserId = QStringLiteral("ZizidoZiduraPlazaUserId");
inline const QString PlazaSearchTopicText = QStringLiteral("ZizidoZiduraPlazaSearchTopicText");
inline const QString MyTabMsgNum = QStringLiteral("ZizidoZiduraMyTabMsgNum");
inline const QString FollowNewNum = QStringLiteral("ZizidoZiduraFollowNewNum");
inline const QString FromNewTab = QStringLiteral("ZizidoZiduraFromNewTab");
inline const QString FollowChange = QStringLiteral("ZizidoZiduraFollowChange");
inline const QString CleanMyTabMsgNum = QStringLiteral("ZizidoZiduraCleanMyTabMsgNum");
inline const QString MyFollowListTitle = QStringLiteral("ZizidoZiduraMyFollowListTitle");
inline const QString MyFollowListIsAtMy = QStringLiteral("ZizidoZiduraMyFollowListIsAtMy");

// The squareId of the post a list opened, kept beside the row so that what the thread hands back
// lands on that post even when the list was reordered meanwhile.
inline const QString PlazaSelectSquareId = QStringLiteral("ZizidoZiduraPlazaSelectSquareId");

// Posted by the favourites list when the user confirms deleting a row; userInfo DeleteRowItem
// holds the post (a ZizidoZiduraPlazaRecord as a QVariant).
inline const QString DeleteRowName = QStringLiteral("DeleteRowName");
inline const QString DeleteRowItem = QStringLiteral("DeleteRowItem");

// The value under `key` of the model, invalid when absent.
inline QVariant value(const QString &key)
{
    return QMXCache::shareQMXCache().getValueFromModelDictionary(ZizidoZiduraDic, key);
}
inline void put(const QString &key, const QVariant &v)
{
    QMXCache::shareQMXCache().putValueToParamDictionary(ZizidoZiduraDic, v, key);
}
inline void remove(const QString &key) { QMXCache::shareQMXCache().removeParamFromModelDictionary(ZizidoZiduraDic, key); }

// A number under `key`, read as a whole number (numbers may have been stored as texts); false
// when the key is absent or holds no number.
inline bool readInteger(const QString &key, qint64 *out)
{
    const QVariant v = value(key);
    if (!v.isValid())
        return false;
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    if (ok && out)
        *out = n;
    return ok;
}

} // namespace zizidozidura
