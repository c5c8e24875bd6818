/*
 * Turns one element of a server reply, already decoded to a QVariantMap, into a freshly allocated
 * record. Each parser() first hands the map to setJson(), and the typed readers that follow take
 * just a key, so they work on whatever map was set last: setJson() has to come first, or the
 * fields would be filled from the previous element. Apart from the stock's quote key and the
 * comment, fields are straight copies of keys. The comment parser also decides between text and
 * voice and builds the display markup.
 */
#include "investor/InvestorParsers.h"

#include "text/QMXNewFaceString.h"
#include "voice/QMXVoice.h"

#include <QStringList>

namespace {

const QString kCommentColor = QStringLiteral("#6f6f6f");
constexpr int kCommentTextSize = 16;
const QString kVoicePlaceholder = QStringLiteral("[语音]");

} // namespace

std::shared_ptr<MyAccount> MyAccountParser::parser(const QVariantMap &json)
{
    setJson(json);
    auto a = std::make_shared<MyAccount>();
    a->accountId = longlongParser(QStringLiteral("accountId"));
    a->fundId = longlongParser(QStringLiteral("fundId"));
    a->cash = doubleParser(QStringLiteral("cash"));
    a->freezeCash = doubleParser(QStringLiteral("freezeCash"));
    a->createTime = stringParser(QStringLiteral("createTime"));
    a->tolAssets = doubleParser(QStringLiteral("tolAssets"));
    a->userId = longlongParser(QStringLiteral("userId"));
    return a;
}

std::shared_ptr<StockList> StockListParser::parser(const QVariantMap &json)
{
    setJson(json);
    auto s = std::make_shared<StockList>();
    s->fullcode = stringParser(QStringLiteral("fullcode"));
    s->accountId = longlongParser(QStringLiteral("accountId"));
    s->createTime = stringParser(QStringLiteral("createTime"));
    s->orderId = longlongParser(QStringLiteral("orderId"));
    s->stockName = stringParser(QStringLiteral("stockName"));
    s->stockNum = longlongParser(QStringLiteral("stockNum"));
    s->freezeNum = longlongParser(QStringLiteral("freezeNum"));
    s->userId = longlongParser(QStringLiteral("userId"));
    // A last price that stays 0 is meaningful later: price() takes it as no trade and falls back
    // to zrsp.
    s->zjcj = doubleParser(QStringLiteral("zjcj"));
    s->zrsp = doubleParser(QStringLiteral("zrsp"));
    s->rate = doubleParser(QStringLiteral("rate"));
    s->bprice = doubleParser(QStringLiteral("bprice"));
    s->nprice = doubleParser(QStringLiteral("nprice"));
    s->sprice = doubleParser(QStringLiteral("sprice"));
    // Formed after fullcode has been read, since it is built from the field and not from the
    // reply: "sh600000" gives "s_sh600000". Without a code the key is the bare "s_", so testing
    // sfdm for emptiness does not reveal a missing code; test fullcode.
    s->sfdm = QStringLiteral("s_") + s->fullcode;
    // ljValue and ljRate are still 0 here; valuePosition() has to run before they are shown.
    return s;
}

std::shared_ptr<UserFund> UserFundParser::parser(const QVariantMap &json)
{
    setJson(json);
    auto f = std::make_shared<UserFund>();
    f->userId = stringParser(QStringLiteral("userId"));
    f->name = stringParser(QStringLiteral("name"));
    f->headurl = stringParser(QStringLiteral("headUrl"));
    // Read as a number although the key sounds like a flag, so a level above 1 is kept.
    f->userLevel = longlongParser(QStringLiteral("isVip"));
    f->viewRate = boolParser(QStringLiteral("viewRate"));
    f->type = boolParser(QStringLiteral("type"));
    f->fundAssets = doubleParser(QStringLiteral("fundAssets"));
    f->stockAssets = doubleParser(QStringLiteral("stockAssets"));
    f->tolAssets = doubleParser(QStringLiteral("tolAssets"));
    f->holdCash = doubleParser(QStringLiteral("holdCash"));
    f->freezeCash = doubleParser(QStringLiteral("freezeCash"));
    f->losses = doubleParser(QStringLiteral("losses"));
    f->rate = doubleParser(QStringLiteral("rate"));
    // fundNum and fundValue stay text, which keeps the digits as sent; arithmetic on them needs a
    // conversion first.
    f->fundNum = stringParser(QStringLiteral("fundNum"));
    f->fundValue = stringParser(QStringLiteral("fundValue"));
    return f;
}

std::shared_ptr<NetValue> NetValueParser::parser(const QVariantMap &json)
{
    setJson(json);
    auto v = std::make_shared<NetValue>();
    // A float here, while UserFundParser reads the same key as text.
    v->fundValue = floatParser(QStringLiteral("fundValue"));
    v->userId = longlongParser(QStringLiteral("userId"));
    v->NetValueId = longlongParser(QStringLiteral("id"));
    v->fundDate = stringParser(QStringLiteral("fundDate"));
    return v;
}

std::shared_ptr<OperationalRecord> OperationalRecordParser::parser(const QVariantMap &json)
{
    setJson(json);
    auto r = std::make_shared<OperationalRecord>();
    r->opp = intParser(QStringLiteral("opp"));
    r->createTime = stringParser(QStringLiteral("createTime"));
    r->fullcode = stringParser(QStringLiteral("fullcode"));
    r->recordId = longlongParser(QStringLiteral("id"));
    r->orderId = longlongParser(QStringLiteral("orderId"));
    r->userId = longlongParser(QStringLiteral("userId"));
    r->msg = stringParser(QStringLiteral("msg"));
    r->tip = stringParser(QStringLiteral("tip"));
    return r;
}

// The order of steps matters: content is read first, the voice check may then shorten it, and the
// markup is built from what remains.
std::shared_ptr<Comment> CommentParser::parser(const QVariantMap &json)
{
    setJson(json);
    auto c = std::make_shared<Comment>();
    c->userId = stringParser(QStringLiteral("userId"));
    c->name = stringParser(QStringLiteral("name"));
    c->headurl = stringParser(QStringLiteral("headUrl"));
    c->userLevel = longlongParser(QStringLiteral("isVip"));
    c->dcount = intParser(QStringLiteral("dcount"));
    c->commentId = stringParser(QStringLiteral("commentId"));
    c->content = stringParser(QStringLiteral("content"));
    c->createTime = stringParser(QStringLiteral("createTime"));
    c->fid = stringParser(QStringLiteral("fid"));
    c->discussId = stringParser(QStringLiteral("discussId"));
    const QString voice = stringParser(QStringLiteral("fUrl"));
    // The tag is looked for anywhere in the text, not just at its start. When it is absent the
    // index is -1, so fileType stays 0 and the address and length stay empty.
    const qsizetype marker = voice.indexOf(QMXVoice);
    if (marker >= 0) {
        // The tag and the one separator after it ("=") go; the rest is "<address>,<seconds>".
        QString rest = voice;
        // The cut starts at the tag, so text standing before it would remain as the beginning of
        // the address. With nothing before it, the tag followed by "=a.amr,12" leaves "a.amr,12".
        rest.remove(marker, QMXVoice.size() + 1);
        // split() keeps empty pieces: "a.amr,12" and "a.amr," both give two and count as voice,
        // the latter with an empty length, while "a,b.amr,12" gives three and stays text.
        const QStringList pieces = rest.split(QLatin1Char(','));
        if (pieces.size() == 2) {
            // Takes out every occurrence, and must run before the markup below is built, or the
            // placeholder would show in the label.
            c->content.remove(kVoicePlaceholder);
            c->fileType = 1;
            c->fUrl = pieces.at(0);
            c->voiceLength = pieces.at(1);
        }
    }
    c->faceString = QMXNewFaceString::spliceAllStringForHtmlWithString(c->content, kCommentTextSize, kCommentColor,
                                                                       kCommentTextSize, kCommentColor);
    // rowHeight is not part of the reply and leaves here as 0.
    return c;
}
