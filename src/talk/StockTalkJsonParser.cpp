/*
 * Turns server replies, held as QVariant values, into the talk-show records. A record method first
 * makes its argument the parser's current dictionary through setJson and then reads it key by key,
 * so the parser carries state and a record has to be read to its end before the next setJson. The
 * list methods walk an array and build one record per element, some through the record methods and
 * some with their own reads. Columns and floors also pass through StockTalkSQLManager on the way,
 * so reading those lists has an effect beyond the returned value.
 */
#include "talk/StockTalkJsonParser.h"

#include "core/CommonUtil.h"
#include "core/QMXCacheManager.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "talk/StockTalkSQLManager.h"
#include "text/QMXNewFaceString.h"

#include <optional>

namespace {

const QString TextColor = QStringLiteral("#cad5d5");
constexpr int TextSize = 16;

// One record per element of a list value, in order; nothing when the value is no list.
template <typename Record, typename Read>
QList<Record> recordsOf(const QVariant &list, Read read)
{
    QList<Record> out;
    // Only a value that holds a QVariantList passes. A map, a text or an invalid value ends here
    // as an empty list, so callers can hand over whatever stood under the key.
    if (list.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &element : list.toList())
        out.append(read(element));
    return out;
}

} // namespace

// Callers pass what is left after cutting a marker, and QString::mid gives an empty text when the
// content is no longer than the marker, so the empty case does occur here.
QString StockTalkJsonParser::talkFileAddress(const QString &fileName)
{
    // An empty name would fetch the bare file route; there is nothing to fetch.
    return fileName.isEmpty() ? QString() : QMXCacheManager::talkFileURL(fileName);
}

// Reads the keys that a column record and a subscribed-column record share. It takes the current
// dictionary as it stands, so setJson has to run first; otherwise the fields would come from the
// previous record.
void StockTalkJsonParser::fillAlbum(StockTalkAlbumItem &item) const
{
    // Numbers are read as the server's 32-bit values and widened.
    item.hostId = intParser(QStringLiteral("hostId"));
    item.lastUpdateTime = stringParser(QStringLiteral("lastUpdateTime"));
    item.orderNum = intParser(QStringLiteral("orderNum"));
    item.talkDesc = stringParser(QStringLiteral("talkDesc"));
    item.talkId = stringParser(QStringLiteral("talkId"));
    item.talkLogo = stringParser(QStringLiteral("talkLogo"));
    item.talkName = stringParser(QStringLiteral("talkName"));
    item.headurl = stringParser(QStringLiteral("headurl"));
    item.userName = stringParser(QStringLiteral("userName"));
    item.userLevel = intParser(QStringLiteral("isVip"));
}

StockTalkAlbumItem StockTalkJsonParser::parserAlbumItem(const QVariant &dict)
{
    setJson(dict);
    StockTalkAlbumItem item;
    fillAlbum(item);
    return item;
}

StockTalkSubscribedItem StockTalkJsonParser::parserSubscribedItem(const QVariant &dict)
{
    setJson(dict);
    StockTalkSubscribedItem item;
    fillAlbum(item);
    return item;
}

StockTalkIssueItem StockTalkJsonParser::parserIssueItem(const QVariant &dict)
{
    setJson(dict);
    StockTalkIssueItem item;
    item.commentNum = intParser(QStringLiteral("commentNum"));
    item.issueId = stringParser(QStringLiteral("issueId"));
    item.issueTime = stringParser(QStringLiteral("issueTime"));
    item.issueTitle = stringParser(QStringLiteral("issueTitle"));
    item.lastUpdateTime = stringParser(QStringLiteral("lastUpdateTime"));
    item.playNum = intParser(QStringLiteral("playNum"));
    item.talkId = stringParser(QStringLiteral("talkId"));
    item.guestNames = stringParser(QStringLiteral("guestNames"));
    item.guestIds = stringParser(QStringLiteral("guestIds"));
    item.bgMusic = stringParser(QStringLiteral("bgMusic"));
    return item;
}

// The address is made in two steps: "[qmx_img]=a.png" loses its first 10 characters and leaves
// "a.png", which talkFileAddress turns into a download address.
StockTalkAttachItem StockTalkJsonParser::parserAttachItem(const QVariant &dict)
{
    setJson(dict);
    StockTalkAttachItem item;
    item.attachId = stringParser(QStringLiteral("attachId"));
    // The picture marker is dropped without looking: the server always sends it. A content no
    // longer than the marker names no file and gets no address.
    item.content = talkFileAddress(stringParser(QStringLiteral("content")).mid(ImageMarker.size()));
    item.issueId = stringParser(QStringLiteral("issueId"));
    item.updateTime = stringParser(QStringLiteral("updateTime"));
    item.floor = stringParser(QStringLiteral("floor"));
    return item;
}

StockTalkMyMsgItem StockTalkJsonParser::parserStockTalkMyMsgItem(const QVariant &dict)
{
    setJson(dict);
    StockTalkMyMsgItem item;
    item.cls = stringParser(QStringLiteral("cls"));
    item.content = stringParser(QStringLiteral("content"));
    item.headOrLogo = stringParser(QStringLiteral("headOrLogo"));
    item.msgId = stringParser(QStringLiteral("msgId"));
    item.msgLevel = stringParser(QStringLiteral("msgLevel"));
    item.msgTime = stringParser(QStringLiteral("msgTime"));
    item.msgType = stringParser(QStringLiteral("msgType"));
    item.params = stringParser(QStringLiteral("params"));
    item.pkg = stringParser(QStringLiteral("pkg"));
    item.pview = stringParser(QStringLiteral("pview"));
    item.title = stringParser(QStringLiteral("title"));
    item.tpType = stringParser(QStringLiteral("tpType"));
    item.fromUid = stringParser(QStringLiteral("fromUid"));
    item.userLevel = intParser(QStringLiteral("isVip"));

    // params is itself JSON held in a text, so it needs a second decoding. When that does not
    // yield an object, voiceContent, second, issueId and talkId keep their defaults while the raw
    // text stays in item.params.
    const QVariant params = CommonUtil::jsonValue(item.params);
    if (params.typeId() == QMetaType::QVariantMap) {
        const QVariantMap p = params.toMap();
        if (p.contains(QStringLiteral("replyComment"))) {
            const QVariantMap reply = dictionaryParser(p, QStringLiteral("replyComment"));
            // The marker is cut by its length of 12 without a look at it: "[qmx_voice]=a.amr"
            // leaves "a.amr".
            item.voiceContent =
                talkFileAddress(stringParser(reply, QStringLiteral("content")).mid(VoiceMarker.size()));
            item.second = floatParser(reply, QStringLiteral("second"));
        }
        item.issueId = stringParser(p, QStringLiteral("issueId"));
        item.talkId = stringParser(p, QStringLiteral("talkId"));
    }
    return item;
}

StockTalkGuestItem StockTalkJsonParser::parserStockTalkGuestItem(const QVariant &dict)
{
    setJson(dict);
    StockTalkGuestItem item;
    item.guestId = stringParser(QStringLiteral("guestId"));
    item.headurl = stringParser(QStringLiteral("headurl"));
    item.issueId = stringParser(QStringLiteral("issueId"));
    item.updateTime = stringParser(QStringLiteral("updateTime"));
    item.userId = stringParser(QStringLiteral("userId"));
    item.userName = stringParser(QStringLiteral("userName"));
    item.userLevel = intParser(QStringLiteral("isVip"));
    return item;
}

// isOrder picks the list to read and is handed on to the store as well, so that both speak of the
// same kind of column.
QList<StockTalkAlbumItem> StockTalkJsonParser::parserAlbumListByDict(const QVariant &reply, bool isOrder)
{
    QList<StockTalkAlbumItem> out;
    const QVariantList list =
        arrayParser(reply, isOrder ? QStringLiteral("myOrderList") : QStringLiteral("myTalkList"));
    for (const QVariant &element : list) {
        StockTalkAlbumItem item = parserAlbumItem(element);
        // The store is asked after the record is filled, since it works from that record; its
        // answer becomes isNew. Parsing a reply therefore reaches the store once per column.
        item.isNew = StockTalkSQLManager::updateAlbumItem(item, isOrder);
        out.append(item);
    }
    return out;
}

QList<StockTalkSubscribedItem> StockTalkJsonParser::parserSubscribedJson(const QVariant &reply, const QString &key)
{
    return recordsOf<StockTalkSubscribedItem>(QVariant(arrayParser(reply, key)), [this](const QVariant &element) {
        return parserSubscribedItem(element);
    });
}

// Takes the list itself, not the whole reply; a reply passed by mistake is an object, fails the
// list test and gives no records.
QList<StockTalkIssueItem> StockTalkJsonParser::parserIssueJson(const QVariant &list)
{
    return recordsOf<StockTalkIssueItem>(list, [this](const QVariant &element) { return parserIssueItem(element); });
}

QList<StockTalkAttachItem> StockTalkJsonParser::parserAttachJson(const QVariant &list)
{
    return recordsOf<StockTalkAttachItem>(list, [this](const QVariant &element) { return parserAttachItem(element); });
}

QList<StockTalkPlayItem> StockTalkJsonParser::parsePlayItemList(const QVariant &reply, const QString &key)
{
    QList<StockTalkPlayItem> out;
    const bool floors = key == QLatin1String("speakList");
    const bool comments = key == QLatin1String("commentList");
    const QString me = comments ? Session::current().userId() : QString();
    const QVariantList list = arrayParser(reply, key);
    out.reserve(list.size());
    // The floors are stored one by one, in one transaction: a reply of hundreds of floors would
    // otherwise wait for the disk once per floor.
    std::optional<SqlTransaction> transaction;
    // An empty list opens no transaction, and neither do comments, which are not stored.
    if (floors && !list.isEmpty())
        transaction.emplace();
    for (const QVariant &element : list) {
        setJson(element);
        StockTalkPlayItem item;
        item.content = stringParser(QStringLiteral("content"));
        item.floor = intParser(QStringLiteral("floor"));
        item.headurl = stringParser(QStringLiteral("headurl"));
        item.issueId = stringParser(QStringLiteral("issueId"));
        item.second = floatParser(QStringLiteral("second"));
        item.updateTime = stringParser(QStringLiteral("updateTime"));
        item.userId = stringParser(QStringLiteral("userId"));
        item.userName = stringParser(QStringLiteral("userName"));
        item.userLevel = intParser(QStringLiteral("isVip"));

        // Content is sorted by its marker. Voice becomes an address and text is stripped, so
        // "[qmx_text]=hi" ends as "hi" with its face string beside it; content with neither marker
        // is left whole and keeps the record's default type.
        if (item.content.startsWith(VoiceMarker)) {
            item.contentType = StockTalkPlayItem::Voice;
            item.content = talkFileAddress(item.content.mid(VoiceMarker.size()));
        } else if (item.content.startsWith(TextMarker)) {
            item.contentType = StockTalkPlayItem::Text;
            item.content = item.content.mid(TextMarker.size());
            item.faceString = QMXNewFaceString::spliceAllStringForHtmlWithString(item.content, TextSize, TextColor,
                                                                                TextSize, TextColor);
        }

        if (floors) {
            item.speakId = stringParser(QStringLiteral("speakId"));
            // Stored once speakId and the converted content are in place: the store receives the
            // download address or the bare text, not the marked content.
            StockTalkSQLManager::insertPlayItem(item);
        } else if (comments) {
            item.commentId = stringParser(QStringLiteral("commentId"));
            item.isComment = true;
            // Without a signed-in user me is empty, and a comment lacking its userId would then
            // match; the first test keeps such a comment from counting as the user's own.
            item.isMine = !me.isEmpty() && item.userId == me;
        }
        out.append(item);
    }
    // One commit covers all floors and follows the last insert. It is skipped when no transaction
    // was opened above.
    if (transaction)
        transaction->commit();
    return out;
}

QList<StockTalkMyMsgItem> StockTalkJsonParser::parserStockTalkMyMsgList(const QVariant &list)
{
    return recordsOf<StockTalkMyMsgItem>(list, [this](const QVariant &element) { return parserStockTalkMyMsgItem(element); });
}

QList<StockTalkGuestItem> StockTalkJsonParser::parserStockTalkGuestsList(const QVariant &list)
{
    return recordsOf<StockTalkGuestItem>(list, [this](const QVariant &element) { return parserStockTalkGuestItem(element); });
}

// Banners reuse the album record but fill only their own three fields and talkId. The rest stays
// at its defaults, and the store is not asked, so isNew says nothing here.
QList<StockTalkAlbumItem> StockTalkJsonParser::parserStockTalkBannerList(const QVariant &reply)
{
    QList<StockTalkAlbumItem> out;
    for (const QVariant &element : arrayParser(reply, QStringLiteral("bannerList"))) {
        setJson(element);
        StockTalkAlbumItem item;
        item.bannerDesc = stringParser(QStringLiteral("bannerDesc"));
        item.bannerId = stringParser(QStringLiteral("bannerId"));
        item.bannerUrl = stringParser(QStringLiteral("bannerUrl"));
        item.talkId = stringParser(QStringLiteral("talkId"));
        out.append(item);
    }
    return out;
}

QList<QMXUser> StockTalkJsonParser::parserStockTalkListenList(const QVariant &reply)
{
    QList<QMXUser> out;
    for (const QVariant &element : arrayParser(reply, QStringLiteral("listenList"))) {
        setJson(element);
        QMXUser user;
        user.headurl = stringParser(QStringLiteral("headurl"));
        user.name = stringParser(QStringLiteral("name"));
        user.userId = stringParser(QStringLiteral("userId"));
        user.userLevel = intParser(QStringLiteral("isVip"));
        out.append(user);
    }
    return out;
}
