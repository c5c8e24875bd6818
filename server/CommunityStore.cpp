/*
 * Keeps a discussion board about stocks in memory (posts with floors and comments, likes,
 * favourites, follow relations, reports) and answers its HTTP routes. The constructor loads the
 * kept file and moves its times towards today; seed() has to follow, to attach the file store,
 * complete the accounts and fill an empty board. A route checks the session and the ids and calls
 * the store, whose methods scan the lists, change them and write everything back with save().
 * Times are fixed-width digit texts that double as paging cursors, so a method that adds an item
 * pushes its time past those already in its list. Posts about a single stock are made on the first
 * request for it.
 */
#include "CommunityStore.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "StandinRequest.h"
#include "StandinPictures.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"
#include "ZippedPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimeZone>


#include <algorithm>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stays at global scope, ahead
// of the unnamed namespace whose code calls it.
static void initCommunityFixtures() { Q_INIT_RESOURCE(fixtures); }

namespace {

const QString kSquareBase = QStringLiteral("/qmx/");
// The square server's own paths (the follow feed, the user counts).
const QString kSquareServerBase = QStringLiteral("/qmxsquare/");

// The one way a time becomes text here. Times are compared as texts all over the store, so one
// written in another format or width would sort wrongly and break the paging.
QString stampText(const QDateTime &t) { return t.toString(ChinaTime::stampFormat()); }

// One row of the fixed cast. `name` and `description` hold UTF-8 and are read with fromUtf8(); the
// other texts are plain digits. `sex` and `style` are texts because the account record keeps them
// so, while userItem() turns them into numbers for a reply.
struct CommunityPoster {
    const char *userId;
    const char *name;
    const char *sex;
    int stockAge;
    const char *style;
    const char *description;
};

// The posters: the first demo account (its own history), the demo friends and the stand-in's own
// people who never sign in. The second demo account is none: it has written nothing until its
// user does.
const QList<CommunityPoster> &posters()
{
    // The order of the rows is part of the demo: writers, likers and commenters are picked by
    // place modulo the twelve rows. A row inserted in the middle changes who wrote which post on a
    // newly seeded board; a kept board holds the user ids and stays as it was.
    static const QList<CommunityPoster> list = {
        {"10001", "溪石老股民", "1", 3, "3", "价值投资，长期持有。"},
        {"10016", "小林学股", "0", 1, "1", "跟着前辈慢慢学。"},
        {"10003", "江南价投", "1", 4, "3", "只买看得懂的公司。"},
        {"10004", "短线小鹿", "0", 2, "1", "快进快出，严格止损。"},
        {"10005", "老周看盘", "1", 4, "2", "每天收盘写复盘。"},
        {"10006", "量化阿杰", "1", 2, "2", "用数据说话。"},
        {"10007", "新手小白", "0", 1, "1", ""},
        {"10011", "北岸观潮", "1", 3, "2", "看大势，做波段。"},
        {"10012", "价值发现者", "0", 4, "3", "低估值，高股息。"},
        {"10013", "趋势猎人", "1", 2, "1", ""},
        {"10014", "红茶配K线", "0", 3, "2", "下午茶时间看盘。"},
        {"10015", "稳健小赵", "1", 1, "3", "慢慢变富。"},
    };
    return list;
}

// Texts of the posts made for every stock's topic; %1 the name, %2 the code in capitals, %3 the
// six digits.
const QStringList &topicSayings()
{
    // Chosen by (k + ordinal) % 15 in ensureTopic(), so neighbouring stocks start at different
    // texts. The placeholders are filled with QString::replace(), not arg(), which lets a text use
    // none of them, or %3 without %1.
    static const QStringList list = {
        QStringLiteral("$%1(%2)$ 今天放量上攻，明天看能不能站稳"),
        QStringLiteral("#%3# 回调就是机会，继续持有[微笑]"),
        QStringLiteral("主力在洗盘，别被假摔吓跑了"),
        QStringLiteral("听说有利好要来了，大家怎么看？"),
        QStringLiteral("年报出来了，每股收益还不错 😀"),
        QStringLiteral("$%1(%2)$ 成交量萎缩，观望为主"),
        QStringLiteral("昨天加了点仓，成本降到均线附近"),
        QStringLiteral("这个位置还能上车吗？求大神指点🙏"),
        QStringLiteral("跟着大盘走，别太激进，稳字当头"),
        QStringLiteral("60日线支撑很强，$%1(%2)$ 跌不下去"),
        QStringLiteral("分红方案公布了，股息率挺香的[开心]"),
        QStringLiteral("周线MACD金叉，中线看好 #%3#"),
        QStringLiteral("止损出来了，等企稳再说"),
        QStringLiteral("板块轮动太快，跟不上节奏"),
        QStringLiteral("今天尾盘有资金抢筹，明天高开概率大"),
    };
    return list;
}

// The says of the seeded posts: the shared user texts that read like people's posts (the others
// exist for the tests: markup, entities, odd addresses and codes), and a few about the day's
// limit-up board.
QStringList seedSayings()
{
    // The resource has to be registered before the QFile below opens its ":/" path. If the file
    // still cannot be opened, the six texts listed here remain, so callers may divide by the
    // list's size without meeting zero.
    initCommunityFixtures();
    QStringList says = {
        QStringLiteral("#涨停# $浦发银行(SH600000)$ 封板了，明天还有溢价吗？"),
        QStringLiteral("今天#涨停#的票大多是新能源，轮动太快[无奈]"),
        QStringLiteral("$贵州茅台(SH600519)$ 回调到位了吗？"),
        QStringLiteral("#每日复盘# 两市成交额又过万亿，情绪回暖[鼓掌]"),
        QStringLiteral("$平安银行(SZ000001)$ 分红到账，继续拿着"),
        QStringLiteral("#涨停# 连板股越来越少，注意风险"),
    };
    // Places in the file's "texts" array, counted from 0. They depend on the order of that array:
    // a text inserted near its front moves the later places onto other texts. With all nineteen
    // places present the result has 25 texts.
    static const int believable[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 27, 35, 36, 37, 38};
    QFile file(QStringLiteral(":/standin/user_texts.json"));
    if (file.open(QIODevice::ReadOnly)) {
        const QVariantList texts =
            QJsonDocument::fromJson(file.readAll()).toVariant().toMap().value(QStringLiteral("texts")).toList();
        // A place past the end of the array is passed over, so a shorter file gives fewer texts
        // instead of an invalid access.
        for (int i : believable)
            if (i < texts.size())
                says << texts.at(i).toString();
    }
    return says;
}

// Encodes into memory through a QBuffer, because the file store is given bytes, not images. The
// result is not checked: an image that cannot be encoded leaves the bytes empty.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Colours are picked by a number modulo the eight entries, so adding or moving one recolours
// avatars and pictures that are drawn afterwards.
const QList<QColor> &palette()
{
    static const QList<QColor> colours = {QColor(229, 57, 53), QColor(30, 136, 229), QColor(67, 160, 71),
                                          QColor(251, 140, 0), QColor(142, 36, 170), QColor(0, 137, 123),
                                          QColor(109, 76, 65), QColor(84, 110, 122)};
    return colours;
}

// A round avatar in the user's colour with a white bust. Drawn with shapes only: the stand-in
// program has no font database (it is no GUI application).
QImage drawAvatar(const QString &userId)
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. The disc does not reach the corners, so without this fill
    // they would show whatever was in memory.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour comes from the id alone and therefore stays with the user: 10003 % 8 is 3, the
    // fourth colour. A text that is not a number converts to 0 and gets the first one.
    const qint64 n = userId.toLongLong();
    p.setBrush(palette().at(int(n % palette().size())));
    p.drawEllipse(QRectF(4, 4, 88, 88));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(QRectF(34, 20, 28, 28));
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(22, 52, 52, 40), 20, 20);
    // The shoulders reach down to y = 92, the lowest point of the disc, and their box is wider
    // than the disc is there. The clip cuts them along the disc's edge; it is set after the head,
    // which lies wholly inside the disc.
    p.setClipPath([] {
        QPainterPath disc;
        disc.addEllipse(QRectF(4, 4, 88, 88));
        return disc;
    }());
    p.drawPath(shoulders);
    return image;
}

// A picture of a post: a small market chart (sky, candles and a moving average) in the poster's
// colours; the same for the same seed.
QImage drawPostPicture(int seed, QSize size)
{
    // RGB32 carries no transparency. The pixels start undefined, but the gradient below covers the
    // whole rectangle before anything else is painted.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // `seed` must not be negative, since a negative remainder would be an invalid index. The
    // callers pass a running count from 0 or a hash reduced to 0..999.
    const QColor tint = palette().at(seed % palette().size());
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, tint.lighter(170));
    sky.setColorAt(1, Qt::white);
    p.fillRect(image.rect(), sky);
    const int bars = 12;
    // `w` is the slot of one candle. At 360 pixels a slot is 30 wide: the candle starts 6 in, is
    // 18 wide, and the average line passes through its middle at 15.
    const double w = double(size.width()) / bars;
    double price = 0.5;
    QPolygonF average;
    // A small generator in wrapping 32-bit arithmetic. Neither it nor the prices depend on the
    // picture's size, so the 360x270 and the 120x90 drawing of one seed show the same chart. Its
    // top byte is used because the low bits of such a generator repeat quickly.
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < bars; ++i) {
        state = state * 1664525u + 1013904223u;
        const double open = price;
        // A byte of 0 moves the price by -0.0864 and one of 255 by +0.0936, so the charts lean
        // slightly upwards. Starting from 0.5, a byte of 255 closes the first candle at 0.5936.
        // The clamp keeps candles away from the upper and lower edge.
        price = std::clamp(price + (double(state >> 24) / 255.0 - 0.48) * 0.18, 0.15, 0.85);
        const double top = std::max(open, price), bottom = std::min(open, price);
        // Red for a rise and green for a fall, as Chinese market charts have it.
        const QColor c = price >= open ? QColor(229, 57, 53) : QColor(46, 160, 67);
        const double x = i * w + w * 0.2;
        // Prices grow upwards and pixel rows downwards, hence the 1 - top. The height is at least
        // 2 pixels, so a candle whose open equals its close can still be seen.
        p.fillRect(QRectF(x, size.height() * (1 - top), w * 0.6, std::max(2.0, size.height() * (top - bottom))), c);
        average << QPointF(x + w * 0.3, size.height() * (1 - (open + price) / 2));
    }
    // The line's width follows the picture's: 360 / 120 gives 3 pixels, while the thumbnail's 120
    // / 120 is raised to 1.5.
    p.setPen(QPen(tint.darker(130), std::max(1.5, size.width() / 120.0)));
    p.drawPolyline(average);
    return image;
}

// To the whole second, as the stored times are: a like within the second of the last one then
// compares equal to it and goes a second later.
QDateTime wholeSecondNow()
{
    const QDateTime now = ChinaTime::now();
    return now.addMSecs(-now.time().msec());
}

// Turns the client's text into a page length. An empty text, letters, "0", "-3" or a number too
// large for an int give the default; a valid number above kMaxPage is cut to it.
int pageSize(const QString &num)
{
    bool ok = false;
    const int n = num.toInt(&ok);
    return !ok || n <= 0 ? CommunityStore::kDefaultPage : std::min(n, CommunityStore::kMaxPage);
}

// Moves a stored time by whole days and keeps its time of day: "20150301093000" moved by 2 becomes
// "20150303093000". A text that cannot be read as a time comes back unchanged.
QString shifted(const QString &time, qint64 days)
{
    const QDateTime t = ChinaTime::fromText(time);
    return t.isValid() ? stampText(t.addDays(days)) : time;
}

} // namespace

// An invalid `now` means the current time. m_now is fixed here for the life of the store: the
// seeded times count back from it and load() measures the stored times against it, while new
// likes, follows and posts take the clock of their own moment.
CommunityStore::CommunityStore(std::shared_ptr<AccountStore> accounts, QList<StockListingEntry> listing, QString path,
                               QDateTime now)
    : m_accounts(std::move(accounts)), m_listing(std::move(listing)), m_kept(std::move(path)),
      m_now(now.isValid() ? now : wholeSecondNow())
{
    // Whole seconds: the times are texts to the second.
    m_now = QDateTime(m_now.date(), QTime(m_now.time().hour(), m_now.time().minute(), m_now.time().second()),
                      m_now.timeZone());
    // load() needs the final m_now to work out how far to move the stored times, so it comes last.
    // When it finds nothing the lists stay empty, which seed() takes as its sign to fill the
    // board.
    load();
}

// seed() and addReaders() store the drawn avatars under this name, so the name must depend on
// nothing but the user id.
QString CommunityStore::avatarName(const QString &userId) { return QStringLiteral("square_head_%1.png").arg(userId); }

// Addresses are put together when a reply is built. Posts keep only the names of their pictures,
// so a kept board still works when the server comes up on another port.
QString CommunityStore::fileUrl(const QString &base, const QString &name)
{
    return base + QStringLiteral("/?getTalkFile=") + name;
}

QString CommunityStore::voiceFUrl(const QString &base, int seconds, const QString &name)
{
    // Voices are fetched as voices: the player keys its cache by the "getVoice" name, so the new
    // floor's recording, kept under that address, plays without a download.
    const QString file = name.isEmpty() ? VoiceFileStore::Mp3Short : name;
    // With the name "a.mp3" and 3 seconds this gives "[qmx_voice]=", the base, and
    // "/?getVoice=a.mp3,3". An empty name stands for the shared short recording, which is how the
    // seeded voice follows and comments get a sound without an upload. The length travels in the
    // address because the reply has no other field for it.
    return QStringLiteral("[qmx_voice]=%1/?getVoice=%2,%3").arg(base, file).arg(seconds);
}

namespace {

// The pictures of the seeded post at place `i` of the seed (every fifth from the second): how many,
// and the name of the k-th (the post's id and k).
int communitySeedPictureCount(int i)
{
    // Place 1 gives 1 picture, 6 gives 2, 21 gives 5, 26 gives 1 again, and 2 gives none. seed()
    // asks here both when it registers the drawings and when it writes the post, so the two stay
    // in step.
    return i % 5 == 1 ? 1 + (i / 5) % 5 : 0;
}

QString communitySeedPictureName(int i, int k)
{
    // The id is worked out from the place exactly as seed() does for post.squareId. Both formulas
    // have to change together, or a post's name would no longer carry its own id.
    return QStringLiteral("square_%1_%2").arg(CommunityStore::kFirstSeedId + (CommunityStore::kSeedPosts - 1 - i)).arg(k);
}

} // namespace

// Has to run on every start, not only the first. Accounts are completed and drawings registered
// each time, since the board's file holds neither; posts, favourites and relations are made only
// when no post was loaded. The accounts come first because the pages show their names, styles and
// descriptions.
void CommunityStore::seed(VoiceFileStore *files)
{
    // The pointer is kept without ownership. shareLogo(), keepZippedPictures() and the voice
    // uploads use it long after seed() has returned, so the file store must live as long as this
    // board is served. Null is allowed: avatars and pictures are then not stored and picture
    // uploads are refused.
    m_files = files;
    // The optional lets the batch exist only when there are accounts. It lives until seed()
    // returns and so spans the account changes in the loop below and those made by addReaders().
    std::optional<AccountStore::Batch> batch;
    if (m_accounts)
        batch.emplace(*m_accounts);
    if (m_accounts) {
        for (const CommunityPoster &p : posters()) {
            // This works on a copy of the account. Nothing reaches the account store until
            // updateAccount() or addAccount() is called at the end of the round.
            std::optional<StandinAccount> a = m_accounts->account(QString::fromLatin1(p.userId));
            const bool known = a.has_value();
            if (!a) {
                a = StandinAccount();
                a->userId = QString::fromLatin1(p.userId);
                // The account number is the fixed prefix and the last four digits of the id: 10003
                // ends in "0003". Ids that share their last four digits would get the same number.
                a->userAccount = QStringLiteral("1390000") + a->userId.right(4);
                a->name = QString::fromUtf8(p.name);
                a->sex = QString::fromLatin1(p.sex);
                a->isFirstLogin = 1;
                a->time = QStringLiteral("20150301093000");
            }
            // The community shows every poster's stock age, style and description.
            if (a->stockAge == 0)
                a->stockAge = p.stockAge;
            // Only an empty value is filled in, so a style the user has chosen survives the next
            // start. The same holds for the stock age (0 counts as unset) and the description: one
            // that was emptied gets the demo text back.
            if (a->investmentStyle.isEmpty())
                a->investmentStyle = QString::fromLatin1(p.style);
            if (a->selfDescription.isEmpty())
                a->selfDescription = QString::fromUtf8(p.description);
            if (known)
                m_accounts->updateAccount(*a);
            else
                m_accounts->addAccount(*a);
        }
    }
    // The closure holds its own copy of the id because it can run long after this loop, when the
    // picture is first wanted.
    if (files)
        for (const CommunityPoster &p : posters())
            files->putMade(avatarName(QString::fromLatin1(p.userId)),
                           [id = QString::fromLatin1(p.userId)] { return pngOf(drawAvatar(id)); });

    // The seeded posts' pictures are drawn when first asked for, at every start: the store's file
    // keeps only their names, so a restart on a kept store still answers them.
    if (files) {
        // Numbers the pictures across all posts: place 1 has number 0, place 6 has 1 and 2, place
        // 11 has 3 to 5. The number comes from the loops alone, so each start draws the same
        // pictures again, and the full size and the thumbnail share one number and thus one chart.
        int pictureSeed = 0;
        for (int i = 0; i < kSeedPosts; ++i) {
            for (int k = 0; k < communitySeedPictureCount(i); ++k, ++pictureSeed) {
                const QString name = communitySeedPictureName(i, k);
                files->putMade(name + QStringLiteral(".png"),
                               [pictureSeed] { return pngOf(drawPostPicture(pictureSeed, QSize(360, 270))); });
                files->putMade(name + QStringLiteral("_min.png"),
                               [pictureSeed] { return pngOf(drawPostPicture(pictureSeed, QSize(120, 90))); });
            }
        }
    }

    // Read before any post is added, because addReaders() at the end also has to know whether this
    // start did the seeding. A board that was kept without a single post counts as fresh too.
    const bool fresh = m_posts.isEmpty();
    if (fresh) {
        const QStringList says = seedSayings();
        const int count = int(posters().size());
        // The double remainder brings any place into 0..11, a negative one as well: -1 would give
        // the last poster.
        const auto poster = [&](int i) { return QString::fromLatin1(posters().at(((i % count) + count) % count).userId); };
        const QDateTime newest = m_now.addSecs(-2 * 3600);
        const QStringList topTitles = {QStringLiteral("社区公约：理性发言，文明讨论"),
                                       QStringLiteral("新手必读：如何发贴、提股票和话题"),
                                       QStringLiteral("每日复盘活动开始报名啦")};
        for (int i = 0; i < kSeedPosts; ++i) {
            Post post;
            // The newest post, place 0, gets the highest id of the block kFirstSeedId to
            // kFirstSeedId + kSeedPosts - 1, so ids and times run the same way.
            post.squareId = kFirstSeedId + (kSeedPosts - 1 - i);
            // The step of 7 shares no factor with twelve, so twelve posts in a row have twelve
            // writers. Place 0 takes row 3 (10004), place 1 row 10 (10014) and place 2 row 17 % 12
            // = 5 (10006).
            post.userId = poster(i * 7 + 3);
            // Even seconds: the topic posts below have odd ones, so no two times in a list agree.
            const QDateTime created = newest.addSecs(-qint64(i) * 96 * 60 - 2 * ((i * 7) % 30));
            // Posts are 96 minutes apart plus a shift of 0 to 58 seconds: place 1 lies 5760 + 14
            // seconds before `newest`. The shift is too small to change the order. Even means an
            // even distance from m_now, whose own second may be odd.
            post.createTime = stampText(created);
            post.updateTime = post.createTime;
            post.say = says.at((i * 11) % says.size());
            post.type = QStringLiteral("text");
            // The kind depends on the place. Pictures win over a share: place 31 would qualify for
            // both and becomes a picture post. Some picture posts and shares lose their text,
            // place 6 and place 4 for instance, so that posts without words appear as well.
            if (communitySeedPictureCount(i) > 0) {
                post.type = QStringLiteral("img");
                if (i % 3 == 0)
                    post.say.clear();
                for (int k = 0; k < communitySeedPictureCount(i); ++k)
                    post.pictures << communitySeedPictureName(i, k);
            } else if (i % 9 == 4) {
                post.type = QStringLiteral("share");
                const bool quote = i % 2 == 0;
                // The logo is left empty on purpose of the layout: postObject() puts in the
                // address of a drawn one, which depends on the server's port and cannot be stored.
                // `pview` names the screen and so decides which logo is drawn.
                post.share = {{QStringLiteral("headOrLogo"), QString()},
                              {QStringLiteral("title"), quote ? QStringLiteral("浦发银行 10.52 +2.14%")
                                                              : QStringLiteral("浦发银行公司资料")},
                              {QStringLiteral("content"), quote ? QStringLiteral("成交额&nbsp18.6亿，换手率&nbsp0.63%")
                                                                : QStringLiteral("主营业务、股东和分红一览")},
                              {QStringLiteral("params"), QVariantMap{{QStringLiteral("fullcode"), QStringLiteral("sh600000")}}},
                              {QStringLiteral("pview"), quote ? QStringLiteral("StockViewController")
                                                              : QStringLiteral("F10DetailsViewController")}};
                if (i % 4 == 0)
                    post.say.clear();
            }
            // (i * 13) % 6 gives 0 to 5 candidates. Place 5 has five, the rows 6, 11, 4, 9 and 2;
            // row 2 wrote the post itself, so four likes remain. The order of the list matters,
            // since likeTime() derives the time of a seeded like from it.
            for (int k = 0; k < (i * 13) % 6; ++k) {
                const QString liker = poster(i + k * 5 + 1);
                // Nobody likes his own post.
                if (liker != post.userId && !post.likers.contains(liker))
                    post.likers << liker;
            }
            // Every fourth post gets a short thread of 1 + i % 3 floors, five minutes apart: one
            // at place 0, two at place 4, three at place 8. Floors start at 2, as addFollow() also
            // numbers them, the post itself being floor 1.
            if (i % 4 == 0) {
                for (int j = 0; j < 1 + i % 3; ++j) {
                    Follow follow;
                    // Follows and comments draw their ids from the same counter, and picture
                    // uploads take one from it too. It is kept in the file, so ids go on rising
                    // after a restart.
                    follow.id = ++m_nextId;
                    follow.userId = poster(i + j + 1);
                    follow.floor = j + 2;
                    follow.createTime = stampText(created.addSecs(300 * (j + 1)));
                    // A voice follow is recognised by voiceSeconds above 0. No recording is named
                    // here, so voiceFUrl() supplies the shared short one.
                    if (j == 1 && i % 8 == 0)
                        follow.voiceSeconds = 3;
                    else
                        follow.say = says.at((i * 3 + j * 7 + 5) % says.size());
                    if (j == 0) {
                        Comment comment;
                        comment.id = ++m_nextId;
                        comment.userId = poster(i + 5);
                        comment.replyId = follow.userId;
                        comment.say = QStringLiteral("同意你的看法[good]");
                        comment.createTime = stampText(created.addSecs(300 * (j + 1) + 120));
                        follow.comments << comment;
                    }
                    post.follows << follow;
                }
                // The last of at most three floors comes 900 seconds after the post and its
                // comment 420 seconds after it, so 1800 lies behind all of them. The even distance
                // keeps this time apart from those of the topic posts.
                post.updateTime = stampText(created.addSecs(1800));
            }
            // Two long threads, of more than 40 floors, seven minutes apart.
            if (i == 3 || i == 10) {
                // The replies of a conversation. Their number shares no factor with the twelve
                // posters, so one person coming back to the same floor says something new.
                static const QStringList replies = {
                    QStringLiteral("这个位置我也在加仓"), QStringLiteral("仓位控制好就行"),
                    QStringLiteral("说得有道理"),         QStringLiteral("止损线设在哪里？"),
                    QStringLiteral("成交量还得再看看"),   QStringLiteral("回调就是机会[good]"),
                    QStringLiteral("等放量再说")};
                post.follows.clear();
                // Floors 2 to 45. The last one is 600 + 420 * 43 = 18660 seconds after the post;
                // even place 3, written nearly seven hours before m_now, therefore ends its thread
                // in the past. Writers advance by 3 of twelve, so four people take turns.
                for (int j = 0; j < 44; ++j) {
                    Follow follow;
                    follow.id = ++m_nextId;
                    follow.userId = poster(i + j * 3 + 1);
                    follow.floor = j + 2;
                    follow.createTime = stampText(created.addSecs(600 + 420 * qint64(j)));
                    follow.say = says.at((i + j * 5) % says.size());
                    // Hits j = 2, 8, 14, 20, 26, 32 and 38. There j / 6 runs from 0 to 6, so each
                    // of these seven floors gets a different one of the seven replies.
                    if (j % 6 == 2) {
                        Comment comment;
                        comment.id = ++m_nextId;
                        comment.userId = poster(i + j + 2);
                        comment.replyId = follow.userId;
                        comment.say = replies.at((j / 6) % replies.size());
                        comment.createTime = stampText(created.addSecs(600 + 420 * qint64(j) + 60));
                        follow.comments << comment;
                    }
                    post.follows << follow;
                }
                // The thread's newest floor, so that the post stands in the lists where its last
                // activity puts it.
                post.updateTime = post.follows.last().createTime;
                // A few floors carry a conversation: two comments (one spoken) or more than a page.
                for (int j : {4, 10, 16}) {
                    // Floors 4, 10 and 16 all leave 4 when divided by 6 and so got no comment from
                    // the loop above. These conversations hold exactly 2, 2 and 24 comments.
                    Follow &follow = post.follows[j];
                    const int comments = j == 16 ? 24 : 2;
                    for (int c = 0; c < comments; ++c) {
                        Comment comment;
                        comment.id = ++m_nextId;
                        // The long conversation's people start one further on, so its spoken
                        // reply is not the same person's as on the owner's other floor.
                        comment.userId = poster(i + j + c * 2 + (comments > 2 ? 4 : 3));
                        comment.replyId = follow.userId;
                        // Each conversation's second reply is spoken.
                        if (c == 1)
                            comment.voiceSeconds = 4 + c;
                        else
                            comment.say = replies.at(c % replies.size());
                        // Comments follow their floor 30 seconds apart. The times rise strictly,
                        // which commentPage() needs for its cursor.
                        comment.createTime = stampText(created.addSecs(600 + 420 * qint64(j) + 30 * (c + 1)));
                        follow.comments << comment;
                    }
                }
            }
            // A non-empty topTitle is what marks a post as pinned. Pinned posts appear in
            // topList() and are left out of the ordinary post lists. The places require kSeedPosts
            // to be above 90.
            if (i == 2 || i == 40 || i == 90)
                post.topTitle = topTitles.at(i == 2 ? 0 : i == 40 ? 1 : 2);
            m_posts << post;
        }
        // The first demo account's favourites: 26 posts, each a while after it was written.
        for (int k = 0; k < 26; ++k) {
            // m_posts holds only the seeded posts here, in order of their place, so the index is
            // the place. The highest one read is 25 * 3 + 1 = 76.
            const Post &post = m_posts.at(k * 3 + 1);
            const QDateTime created = ChinaTime::fromText(post.createTime);
            m_favorites << Favorite{700 + k, QStringLiteral("10001"), post.squareId, stampText(created.addSecs(1200))};
        }
        // Pairs of follower and followed, with the ids 300 to 311 and one hour between them,
        // starting kSeedDays before m_now. addReaders() goes on from 400, so the two sets cannot
        // collide.
        const QList<QPair<const char *, const char *>> follows = {
            {"10001", "10003"}, {"10001", "10004"}, {"10001", "10005"}, {"10001", "10011"}, {"10001", "10012"},
            {"10003", "10001"}, {"10004", "10001"}, {"10005", "10012"}, {"10011", "10001"}, {"10013", "10014"},
            {"10014", "10005"}, {"10015", "10001"}};
        for (int k = 0; k < follows.size(); ++k)
            m_relations << Relation{300 + k, QString::fromLatin1(follows.at(k).first),
                                    QString::fromLatin1(follows.at(k).second),
                                    stampText(m_now.addDays(-kSeedDays).addSecs(3600 * k))};
        save();
    }
    addReaders(files, fresh);
}

void CommunityStore::ensureTopic(const QString &digits)
{
    // m_topics is kept in the file, so a stock's posts are made once in the life of a board and
    // not again after a restart.
    if (m_topics.contains(digits))
        return;
    // A stock of that code, before an index of the same digits.
    const StockListingEntry *stock = nullptr;
    // The stock's place in the listing becomes part of its posts' ids and is read back from them
    // later. A listing in another order on a kept board would tie the old posts to other stocks.
    int ordinal = 0;
    for (int i = 0; i < m_listing.size(); ++i) {
        const StockListingEntry &entry = m_listing.at(i);
        if (entry.dm != digits)
            continue;
        // The first match is taken, and a "sh" entry gives way to a later one from another
        // exchange. With sh000001 and sz000001 both listed, the second wins whichever comes first;
        // a code listed only under "sh" keeps that entry.
        if (!stock || (stock->fdm == QLatin1String("sh") + digits && entry.fdm != stock->fdm)) {
            stock = &entry;
            ordinal = i;
        }
    }
    if (!stock)
        return;
    // Each later topic eleven minutes and two seconds further back: the plaza and the watch
    // list's posts mix the topics, and no two of their times may agree (the even shift keeps
    // them odd).
    const QDateTime newest = m_now.addSecs(-7 * 60 - 662 * qint64(m_topics.size()));
    // Added after the newest time was worked out from the list's size, so the first topic counts
    // as number 0 and starts seven minutes before m_now. save() below writes the name and the
    // posts together.
    m_topics << digits;
    const int count = int(posters().size());
    for (int k = 0; k < kTopicPosts; ++k) {
        Post post;
        // Each stock owns a block of 100 ids and uses 1 to kTopicPosts of it, the newest post
        // highest. The place is recovered as (id - kFirstTopicId - 1) / 100, which holds only
        // while kTopicPosts is at most 100: offset 600 gives 599 / 100 = 5.
        post.squareId = kFirstTopicId + qint64(ordinal) * 100 + (kTopicPosts - k);
        post.userId = QString::fromLatin1(posters().at((k + ordinal) % count).userId);
        // Odd seconds (see the seeded posts).
        post.createTime = stampText(newest.addSecs(-qint64(k) * 53 * 60 - (2 * ((k * 17) % 30) + 1)));
        post.updateTime = post.createTime;
        QString say = topicSayings().at((k + ordinal) % topicSayings().size());
        // replace() changes `say` itself, which is a copy, so the shared text keeps its
        // placeholders for the next stock.
        say.replace(QStringLiteral("%1"), stock->jc).replace(QStringLiteral("%2"), stock->fdm.toUpper());
        post.say = say.replace(QStringLiteral("%3"), digits);
        post.type = QStringLiteral("text");
        // Places 7, 18 and so on carry a shared company page besides their text.
        if (k % 11 == 7) {
            post.type = QStringLiteral("share");
            post.share = {{QStringLiteral("headOrLogo"), QString()},
                          {QStringLiteral("title"), QStringLiteral("%1公司资料").arg(stock->jc)},
                          {QStringLiteral("content"), QStringLiteral("公司发布&nbsp半年度业绩预告")},
                          {QStringLiteral("params"), QVariantMap{{QStringLiteral("fullcode"), stock->fdm}}},
                          {QStringLiteral("pview"), QStringLiteral("F10DetailsViewController")}};
        }
        // Zero to four candidates, the writer excluded. Adding the stock's place varies the number
        // of likes from one stock to the next.
        for (int j = 0; j < (k * 7 + ordinal) % 5; ++j) {
            const QString liker = QString::fromLatin1(posters().at((k + j * 3 + 1) % count).userId);
            if (liker != post.userId && !post.likers.contains(liker))
                post.likers << liker;
        }
        // Appending can move the items of m_posts. Pointers and references to posts taken before a
        // call of ensureTopic() are therefore invalid after it.
        m_posts << post;
    }
    save();
}

// Brings the ways of writing a topic to one key: "$浦发银行(SH600000)$" and "#600000#" both become
// "600000", and "#涨停#" becomes "涨停". The empty text means no usable topic, as for "##", "a#b" or a
// name of more than 40 characters.
QString CommunityStore::topicKey(const QString &topicName)
{
    static const QRegularExpression mention(QStringLiteral("^\\$[^$]*\\((?:SH|SZ)?([0-9]{6})\\)\\$$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString name = topicName.trimmed();
    if (const QRegularExpressionMatch m = mention.match(name); m.hasMatch())
        return m.captured(1);
    // The length test keeps a single "#" from counting as both the opening and the closing sign;
    // it then fails the check below.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('#')) && name.endsWith(QLatin1Char('#')))
        name = name.mid(1, name.size() - 2).trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('#')) || name.size() > 40)
        return QString();
    return name;
}

// `key` is expected in the form topicKey() returns, without "#" signs. Any key matches a post that
// has it between "#" signs; only six digits can match a stock mention as well.
bool CommunityStore::matchesTopic(const Post &post, const QString &key) const
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    if (post.say.contains(QLatin1Char('#') + key + QLatin1Char('#')))
        return true;
    if (!sixDigits.match(key).hasMatch())
        return false;
    // These are plain text searches, so the bracket and the dollar sign stand for themselves. The
    // closing ")$" makes sure the digits end a mention.
    return post.say.contains(QStringLiteral("(SH%1)$").arg(key), Qt::CaseInsensitive)
        || post.say.contains(QStringLiteral("(SZ%1)$").arg(key), Qt::CaseInsensitive);
}

// Returns a pointer into m_posts, or null when the post is gone. It holds only until the list
// changes, so callers use it at once and do not keep it.
const CommunityStore::Post *CommunityStore::post(qint64 squareId) const
{
    for (const Post &p : m_posts)
        if (p.squareId == squareId)
            return &p;
    return nullptr;
}

// Names are looked up for each reply and not stored with the posts, so a renamed account shows its
// new name on old posts too. The table of posters serves a store without accounts; an id found in
// neither place gives the empty text.
QString CommunityStore::nameOf(const QString &userId) const
{
    if (m_accounts)
        if (const std::optional<StandinAccount> a = m_accounts->account(userId))
            return a->name;
    for (const CommunityPoster &p : posters())
        if (userId == QLatin1String(p.userId))
            return QString::fromUtf8(p.name);
    return QString();
}

QString CommunityStore::headurlOf(const QString &userId, const QString &base) const
{
    // The same address the user's own record gives (the account's picture, else its drawn face),
    // so that a post and a floor just written show one face; a poster without an account gets the
    // drawn face of the name's first character.
    QString path;
    if (const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(userId) : std::nullopt)
        path = standinpictures::storedForm(a->headurl.isEmpty() ? standinpictures::facePath(userId) : a->headurl);
    else
        path = standinpictures::facePath(userId, nameOf(userId));
    // A path on this server gets the base in front; an address that is already complete goes out
    // unchanged.
    return path.startsWith(QLatin1Char('/')) ? base + path : path;
}

// The board gives a shared item the picture of the screen it opens, as the real server gives the
// item's component logo: a small chart drawn once per screen and kept with the board's files.
QString CommunityStore::shareLogo(const QString &pview, const QString &base) const
{
    // Without a file store there is nowhere to keep a logo, and the field stays empty.
    if (!m_files)
        return {};
    const QString name = QStringLiteral("share_logo_%1.png").arg(pview.isEmpty() ? QStringLiteral("item") : pview);
    // The seed is computed now and captured as a number, because `pview` is a reference that may
    // no longer exist when the picture is drawn. The check keeps an already registered logo from
    // being registered again.
    if (!m_files->contains(name))
        m_files->putMade(name, [seed = int(qHash(pview) % 1000)] { return pngOf(drawPostPicture(seed, QSize(120, 120))); });
    return fileUrl(base, name);
}

// Builds the form in which a post leaves the server, seen by `viewer`. `content` is a JSON text
// inside the JSON reply: the picture addresses for "img", the shared item for "share", and empty
// for "text". `viewer` decides only the favourite and the like fields; for a guest it is empty.
QVariantMap CommunityStore::postObject(const Post &post, const QString &viewer, const QString &base) const
{
    QString content;
    if (post.type == QLatin1String("img")) {
        QVariantList small, large;
        for (const QString &name : post.pictures) {
            // Each stored name stands for two files, the thumbnail with "_min.png" and the picture
            // with ".png". Seeded and uploaded pictures both follow this.
            small << fileUrl(base, name + QStringLiteral("_min.png"));
            large << fileUrl(base, name + QStringLiteral(".png"));
        }
        content = QString::fromUtf8(QJsonDocument::fromVariant(
            QVariantMap{{QStringLiteral("min"), small}, {QStringLiteral("max"), large}}).toJson(QJsonDocument::Compact));
    } else if (post.type == QLatin1String("share")) {
        // A copy, so the logo's address with today's port goes into the reply and not into the
        // stored post.
        QVariantMap share = post.share;
        if (share.value(QStringLiteral("headOrLogo")).toString().isEmpty())
            share.insert(QStringLiteral("headOrLogo"), shareLogo(share.value(QStringLiteral("pview")).toString(), base));
        content = QString::fromUtf8(QJsonDocument::fromVariant(share).toJson(QJsonDocument::Compact));
    }
    QStringList names;
    for (const QString &liker : post.likers)
        names << nameOf(liker);
    // "0" tells the client that the viewer has not kept this post. favorSquare() overwrites both
    // fields with those of the user whose list is shown.
    QString favorId = QStringLiteral("0"), favorTime;
    for (const Favorite &f : m_favorites)
        if (f.squareId == post.squareId && f.userId == viewer && !viewer.isEmpty()) {
            favorId = QString::number(f.favorId);
            favorTime = f.favorTime;
        }
    qint64 isVip = 0;
    if (m_accounts)
        if (const std::optional<StandinAccount> a = m_accounts->account(post.userId))
            isVip = a->isVip;
    return {{QStringLiteral("squareId"), post.squareId},
            {QStringLiteral("userId"), post.userId.toLongLong()},
            {QStringLiteral("userName"), nameOf(post.userId)},
            {QStringLiteral("headurl"), headurlOf(post.userId, base)},
            {QStringLiteral("isVip"), isVip},
            {QStringLiteral("type"), post.type},
            {QStringLiteral("say"), post.say},
            {QStringLiteral("content"), content},
            {QStringLiteral("createTime"), post.createTime},
            {QStringLiteral("updateTime"), post.updateTime},
            {QStringLiteral("followNum"), int(post.follows.size())},
            {QStringLiteral("goodNum"), int(post.likers.size())},
            {QStringLiteral("goodNames"), names.join(QLatin1Char(','))},
            {QStringLiteral("isGood"), post.likers.contains(viewer) && !viewer.isEmpty() ? 1 : 0},
            {QStringLiteral("favorId"), favorId},
            {QStringLiteral("favorTime"), favorTime}};
}

// Sorts its own copy of the pointers, newest first, and returns up to one page of posts strictly
// older than the cursor. For times ending in 05, 03 and 01 and a page of 2, the first call gives
// 05 and 03; the next, with 03 as cursor, gives 01. Two equal times across a page's end would lose
// a post, which is why writers keep them apart.
QVariantList CommunityStore::page(QList<const Post *> posts, const QString &viewer, const QString &cursor,
                                  const QString &num, const QString &base, bool byUpdateTime) const
{
    const auto key = [byUpdateTime](const Post *p) { return byUpdateTime ? p->updateTime : p->createTime; };
    std::sort(posts.begin(), posts.end(), [&](const Post *a, const Post *b) { return key(a) > key(b); });
    // An empty cursor asks for the first page. The all-nines text lies above any real time, so one
    // comparison serves both cases.
    const QString upper = cursor.isEmpty() ? NewestCursor : cursor;
    const int count = pageSize(num);
    QVariantList out;
    for (const Post *p : posts) {
        if (out.size() >= count)
            break;
        // Equal-length digit texts order as their times do.
        if (key(p) < upper)
            out << postObject(*p, viewer, base);
    }
    return out;
}

QVariantList CommunityStore::userSquare(const QString &viewer, const QString &userId, const QString &createTime,
                                        const QString &beginTime, const QString &num, const QString &base)
{
    // Both limits are exclusive: later than beginTime and, in page(), older than createTime.
    // Pinned posts are left out, as they have their own list.
    QList<const Post *> mine;
    for (const Post &p : m_posts)
        if (p.userId == userId && p.topTitle.isEmpty() && (beginTime.isEmpty() || p.createTime > beginTime))
            mine << &p;
    return page(mine, viewer, createTime, num, base, false);
}

QVariantList CommunityStore::topicSquare(const QString &viewer, const QString &topicName, const QString &updateTime,
                                         const QString &num, const QString &base)
{
    const QString key = topicKey(topicName);
    // A text that yields no key answers with an empty list, not with a failure.
    if (key.isEmpty())
        return {};
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    // Has to come before the loop below. It may append posts, which would invalidate the pointers
    // collected in `found`.
    if (sixDigits.match(key).hasMatch())
        ensureTopic(key);
    QList<const Post *> found;
    for (const Post &p : m_posts) {
        if (!p.topTitle.isEmpty())
            continue;
        // A stock's own topic posts carry its code in their ids' block.
        const bool own = p.squareId > kFirstTopicId && p.squareId < kFirstSeedId
                      && m_listing.value(int((p.squareId - kFirstTopicId - 1) / 100)).dm == key;
        // A stock's own posts belong to its topic even when their text does not name it, as with
        // the one that only speaks of the market.
        if (own || matchesTopic(p, key))
            found << &p;
    }
    return page(found, viewer, updateTime, num, base, true);
}

// Newest first, with the higher id first among equal times. addFavorite() relies on the first item
// being the newest.
QList<CommunityStore::Favorite> CommunityStore::favorites(const QString &userId) const
{
    QList<Favorite> out;
    for (const Favorite &f : m_favorites)
        if (f.userId == userId)
            out << f;
    std::sort(out.begin(), out.end(), [](const Favorite &a, const Favorite &b) {
        return a.favorTime != b.favorTime ? a.favorTime > b.favorTime : a.favorId > b.favorId;
    });
    return out;
}

QVariantList CommunityStore::favorSquare(const QString &viewer, const QString &userId, const QString &favorTime,
                                         const QString &favorId, const QString &num, const QString &base)
{
    const QString upper = favorTime.isEmpty() ? NewestCursor : favorTime;
    // The cursor has two parts. At an equal time only smaller ids pass: behind time T and id 705
    // comes T with 704. A missing id reads as 0, and then nothing of the same second passes.
    const qint64 upperId = favorId.toLongLong();
    const int count = pageSize(num);
    QVariantList out;
    for (const Favorite &f : favorites(userId)) {
        if (out.size() >= count)
            break;
        const bool older = f.favorTime < upper || (f.favorTime == upper && f.favorId < upperId);
        // A favourite whose post cannot be found is passed over without using up a place on the
        // page.
        const Post *p = post(f.squareId);
        if (!older || !p)
            continue;
        QVariantMap object = postObject(*p, viewer, base);
        // The listed user's favourite: its id and time are the list's cursor.
        object.insert(QStringLiteral("favorId"), QString::number(f.favorId));
        object.insert(QStringLiteral("favorTime"), f.favorTime);
        out << object;
    }
    return out;
}

// Switches the like on or off and returns the new state; no value means that there is no such
// post.
std::optional<bool> CommunityStore::toggleGood(const QString &viewer, qint64 squareId)
{
    for (Post &p : m_posts) {
        if (p.squareId != squareId)
            continue;
        const bool liked = !p.likers.contains(viewer);
        // The same "<post>:<user>" key is built in likeTime(). Both have to agree, or a live like
        // would be given a time computed from its place instead.
        const QString key = QStringLiteral("%1:%2").arg(squareId).arg(viewer);
        if (liked) {
            // Likes are paged by their time: each one later than the post's last, even within a second.
            QDateTime at = wholeSecondNow();
            // `at` only ever grows in this loop, so after it the new like is later than each like
            // already there. The viewer is added afterwards, because likeTime() must be asked only
            // about users who are in the list.
            for (const QString &liker : std::as_const(p.likers)) {
                const QDateTime earlier = ChinaTime::fromText(likeTime(p, liker));
                if (earlier.isValid() && at <= earlier)
                    at = earlier.addSecs(1);
            }
            p.likers << viewer;
            m_likeTimes.insert(key, stampText(at));
        } else {
            p.likers.removeAll(viewer);
            m_likeTimes.remove(key);
        }
        save();
        return liked;
    }
    return std::nullopt;
}

// False both for a missing post and for one the user already keeps, so a user has a post at most
// once among the favourites.
bool CommunityStore::addFavorite(const QString &userId, qint64 squareId)
{
    if (!post(squareId))
        return false;
    for (const Favorite &f : m_favorites)
        if (f.userId == userId && f.squareId == squareId)
            return false;
    // The new id is one above the highest among all users' favourites, since the id alone picks
    // the entry in removeFavoriteById().
    qint64 last = 0;
    for (const Favorite &f : m_favorites)
        last = std::max(last, f.favorId);
    QString when = stampText(wholeSecondNow());
    // Distinct times within the user's list, so its cursor never skips one.
    const QList<Favorite> mine = favorites(userId);
    // favorites() puts the newest first, so checking that one item is enough.
    if (!mine.isEmpty() && mine.first().favorTime >= when)
        when = stampText(ChinaTime::fromText(mine.first().favorTime).addSecs(1));
    m_favorites << Favorite{last + 1, userId, squareId, when};
    save();
    return true;
}

bool CommunityStore::removeFavorite(const QString &userId, qint64 squareId)
{
    return removeFavoritesWhere([&](const Favorite &f) { return f.userId == userId && f.squareId == squareId; });
}

// The common way of removing favourites: by post, by id, or for all users when a post is deleted.
// It saves only when something went, and returns whether it did.
bool CommunityStore::removeFavoritesWhere(const std::function<bool(const Favorite &)> &matches)
{
    const qsizetype before = m_favorites.size();
    m_favorites.removeIf(matches);
    if (m_favorites.size() == before)
        return false;
    save();
    return true;
}

// ---- the plaza, the watch list's posts and the followed users' activity --------------------------

QVariantList CommunityStore::square(const QString &viewer, const QString &updateTime, const QString &beginTime,
                                    const QString &num, const QString &base) const
{
    // Sorted and limited by updateTime, so a post with a fresh reply comes back to the top.
    // `beginTime` is an exclusive lower limit, and an empty one sets none.
    QList<const Post *> found;
    for (const Post &p : m_posts)
        if (p.topTitle.isEmpty() && (beginTime.isEmpty() || p.updateTime > beginTime))
            found << &p;
    return page(found, viewer, updateTime, num, base, true);
}

// The pinned posts, latest update first and not paged. Only the id, title, time and VIP mark are
// sent, not the whole post.
QVariantList CommunityStore::topList() const
{
    QList<const Post *> tops;
    for (const Post &p : m_posts)
        if (!p.topTitle.isEmpty())
            tops << &p;
    std::sort(tops.begin(), tops.end(), [](const Post *a, const Post *b) { return a->updateTime > b->updateTime; });
    QVariantList out;
    for (const Post *p : tops) {
        qint64 isVip = 0;
        if (m_accounts)
            if (const std::optional<StandinAccount> a = m_accounts->account(p->userId))
                isVip = a->isVip;
        out << QVariantMap{{QStringLiteral("squareId"), p->squareId},
                           {QStringLiteral("isVip"), isVip},
                           {QStringLiteral("title"), p->topTitle},
                           {QStringLiteral("updateTime"), p->updateTime}};
    }
    return out;
}

QVariantList CommunityStore::userStockSquare(const QString &viewer, const QStringList &watchList,
                                             const QString &updateTime, const QString &num, const QString &base)
{
    static const QRegularExpression fullCode(QStringLiteral("^(?:sh|sz)([0-9]{6})$"), QRegularExpression::CaseInsensitiveOption);
    // "sh600000" gives "600000", and anything of another form is ignored. sh000001 and sz000001
    // fall together into one entry, as topics know a stock by its digits only.
    QStringList digits;
    for (const QString &code : watchList)
        if (const QRegularExpressionMatch m = fullCode.match(code); m.hasMatch() && !digits.contains(m.captured(1)))
            digits << m.captured(1);
    QList<const Post *> found;
    if (digits.isEmpty())
        return {};
    // All topics are made before the loop takes the first pointer, since each call may append to
    // m_posts.
    for (const QString &d : digits)
        ensureTopic(d);
    for (const Post &p : m_posts) {
        if (!p.topTitle.isEmpty())
            continue;
        for (const QString &d : digits) {
            // Reverses the numbering of ensureTopic(): the block number is the stock's place in
            // the listing. The range check keeps seeded and user posts out, and value() answers a
            // place beyond the listing with a default entry instead of failing.
            const bool own = p.squareId > kFirstTopicId && p.squareId < kFirstSeedId
                          && m_listing.value(int((p.squareId - kFirstTopicId - 1) / 100)).dm == d;
            if (own || matchesTopic(p, d)) {
                found << &p;
                // A post that mentions two watched stocks is listed once.
                break;
            }
        }
    }
    return page(found, viewer, updateTime, num, base, true);
}

// Counts a target once even if two relations name it. This list decides both the "isAt" marks and
// whose activity a user sees.
QStringList CommunityStore::followedBy(const QString &userId) const
{
    QStringList out;
    for (const Relation &r : m_relations)
        if (r.userId == userId && !out.contains(r.targetId))
            out << r.targetId;
    return out;
}

int CommunityStore::fanCount(const QString &userId) const
{
    QStringList fans;
    for (const Relation &r : m_relations)
        if (r.targetId == userId && !fans.contains(r.userId))
            fans << r.userId;
    return int(fans.size());
}

int CommunityStore::followingCount(const QString &userId) const { return int(followedBy(userId).size()); }

// The time of a like made through toggleGood() is recorded; a seeded one is computed from the
// user's place among the likers: 10 minutes after the post for the first, 18 for the third. The
// user must be in post.likers.
QString CommunityStore::likeTime(const Post &post, const QString &userId) const
{
    const QString live = m_likeTimes.value(QStringLiteral("%1:%2").arg(post.squareId).arg(userId));
    if (!live.isEmpty())
        return live;
    // Seeded likes came a few minutes apart, in the order of the likers.
    const QDateTime created = ChinaTime::fromText(post.createTime);
    return stampText(created.addSecs(600 + 240 * qint64(post.likers.indexOf(userId))));
}

std::optional<QVariantList> CommunityStore::goodPage(qint64 squareId, const QString &updateTime, const QString &num,
                                                    const QString &base) const
{
    // A missing post gives no value while a post without likes gives an empty list, and the route
    // answers the two differently.
    const Post *p = post(squareId);
    if (!p)
        return std::nullopt;
    QList<QPair<QString, QString>> likes; // (time, user)
    for (const QString &liker : p->likers)
        likes.append({likeTime(*p, liker), liker});
    std::sort(likes.begin(), likes.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    // Unlike pageSize(), this has no default: a text that is no number reads as 0 and is raised to
    // 1.
    const int limit = std::clamp(num.toInt(), 1, 100);
    QVariantList out;
    for (const auto &[time, liker] : std::as_const(likes)) {
        // The cursor is exclusive here too. It works because toggleGood() and the spacing of the
        // seeded likes keep the times of one post apart.
        if (!updateTime.isEmpty() && time >= updateTime)
            continue;
        QVariantMap item = userItem(liker, base);
        item.insert(QStringLiteral("squareId"), squareId);
        item.insert(QStringLiteral("updateTime"), time);
        out << item;
        if (out.size() >= limit)
            break;
    }
    return out;
}

// Returns the refusal to show, or the empty text on success. The other delete methods and
// reportSquare() do the same, which lets one route helper serve all three deletions.
QString CommunityStore::deleteSquare(const QString &viewer, qint64 squareId)
{
    for (qsizetype i = 0; i < m_posts.size(); ++i) {
        if (m_posts.at(i).squareId != squareId)
            continue;
        // Only the writer may delete a post. The empty id is refused by itself, so a request
        // without a session cannot match anything.
        if (viewer.isEmpty() || m_posts.at(i).userId != viewer)
            return QStringLiteral("只能删除自己的帖子");
        m_posts.removeAt(i);
        // Favourites of all users that point at the post go with it.
        removeFavoritesWhere([squareId](const Favorite &f) { return f.squareId == squareId; });
        // Needed although the call above can save, because that call writes nothing when nobody
        // had kept the post.
        save();
        return {};
    }
    return QStringLiteral("该帖子可能已被删除");
}

QString CommunityStore::deleteFollow(const QString &viewer, qint64 followId)
{
    for (Post &p : m_posts) {
        for (qsizetype i = 0; i < p.follows.size(); ++i) {
            if (p.follows.at(i).id != followId)
                continue;
            // A follow may be removed by its writer or by the owner of the post it stands under.
            if (viewer.isEmpty() || (p.follows.at(i).userId != viewer && p.userId != viewer))
                return QStringLiteral("只能删除自己的跟贴或自己帖子下的跟贴");
            // The other floors keep their numbers, so a gap stays. Its comments live inside the
            // follow and go with it.
            p.follows.removeAt(i);
            save();
            return {};
        }
    }
    return QStringLiteral("该跟贴可能已被删除");
}

QString CommunityStore::reportSquare(const QString &viewer, qint64 squareId)
{
    if (!post(squareId))
        return QStringLiteral("该帖子可能已被删除");
    // One report per user and post: the same user may report other posts, and other users may
    // report this one.
    const QString key = QStringLiteral("%1:%2").arg(squareId).arg(viewer);
    if (m_reports.contains(key))
        return QStringLiteral("您已经举报过该帖子,我们会尽快处理");
    m_reports.insert(key);
    // Kept, so that the same report is still refused as taken after a restart.
    save();
    return {};
}

// Collects what the given users did, newest first. The type is 0 for a post, 1 for a follow under
// a post, 2 for a like, 3 for following a user and 4 for a favourite. For type 3 the post id is 0
// and targetId names the followed user; for the others targetId is empty.
QList<CommunityStore::Activity> CommunityStore::activitiesOf(const QStringList &actors) const
{
    QList<Activity> out;
    for (const Post &p : m_posts) {
        if (!p.topTitle.isEmpty())
            continue;
        if (actors.contains(p.userId))
            out << Activity{p.createTime, 0, p.userId, p.squareId, QString(), QString()};
        for (const Follow &f : p.follows)
            if (actors.contains(f.userId))
                out << Activity{f.createTime, 1, f.userId, p.squareId,
                                f.voiceSeconds > 0 ? QStringLiteral("[语音]") : f.say, QString()};
        for (const QString &liker : p.likers)
            if (actors.contains(liker))
                out << Activity{likeTime(p, liker), 2, liker, p.squareId, QString(), QString()};
    }
    for (const Relation &r : m_relations)
        if (actors.contains(r.userId))
            out << Activity{r.createTime, 3, r.userId, 0, QString(), r.targetId};
    // The post is looked up first, so a favourite of a vanished post yields no item.
    for (const Favorite &f : m_favorites)
        if (actors.contains(f.userId) && post(f.squareId))
            out << Activity{f.favorTime, 4, f.userId, f.squareId, QString(), QString()};
    // The later comparisons settle ties by type, post and users. The order must come out the same
    // on each request, since std::sort promises nothing about equal items and the times are
    // adjusted by position afterwards.
    std::sort(out.begin(), out.end(), [](const Activity &a, const Activity &b) {
        if (a.time != b.time)
            return a.time > b.time;
        if (a.type != b.type)
            return a.type < b.type;
        if (a.squareId != b.squareId)
            return a.squareId > b.squareId;
        return a.actor + a.targetId < b.actor + b.targetId;
    });
    // Distinct times, so that a cursor never skips an item: a later one of the same second moves a
    // second back.
    for (qsizetype i = 1; i < out.size(); ++i)
        if (out.at(i).time >= out.at(i - 1).time)
            out[i].time = stampText(ChinaTime::fromText(out.at(i - 1).time).addSecs(-1));
    // Three items of second 05 leave as 05, 04 and 03, and one that really happened at 04 then
    // becomes 02. The changed times exist only in this result; the stored ones stay as they are.
    return out;
}

// The basic user record that the follower lists, the feed, the notices and the user page extend.
// Without an account the numbers are 0. The two counts are taken from the relations for each call.
QVariantMap CommunityStore::userItem(const QString &userId, const QString &base) const
{
    std::optional<StandinAccount> a = m_accounts ? m_accounts->account(userId) : std::nullopt;
    return {{QStringLiteral("userId"), userId.toLongLong()},
            {QStringLiteral("userName"), nameOf(userId)},
            {QStringLiteral("headurl"), headurlOf(userId, base)},
            {QStringLiteral("isVip"), a ? a->isVip : 0},
            {QStringLiteral("sex"), a ? a->sex.toInt() : 0},
            {QStringLiteral("stockAge"), a ? a->stockAge : 0},
            {QStringLiteral("investmentStyle"), a ? a->investmentStyle.toInt() : 0},
            {QStringLiteral("atMyCount"), fanCount(userId)},
            {QStringLiteral("atTaCount"), followingCount(userId)}};
}

QVariantList CommunityStore::homeList(const QString &viewer, const QString &createTime, bool newer,
                                      const QString &base) const
{
    const QList<Activity> all = activitiesOf(followedBy(viewer));
    QList<Activity> chosen;
    if (newer) {
        // The newest page of those newer than the cursor ("0": everything).
        for (const Activity &a : all) {
            // The list runs from new to old, so the first item that is not newer than the cursor
            // ends the search. An empty cursor sorts below any time and, like "0", lets everything
            // through.
            if (chosen.size() >= kDefaultPage || a.time <= createTime)
                break;
            chosen << a;
        }
    } else {
        const QString upper = createTime.isEmpty() ? NewestCursor : createTime;
        for (const Activity &a : all) {
            if (chosen.size() >= kDefaultPage)
                break;
            if (a.time < upper)
                chosen << a;
        }
    }
    QVariantList out;
    for (const Activity &a : chosen) {
        QVariantMap item = userItem(a.actor, base);
        // The feed does not carry the fan counts that userItem() adds.
        item.remove(QStringLiteral("atMyCount"));
        item.remove(QStringLiteral("atTaCount"));
        item.insert(QStringLiteral("type"), a.type);
        item.insert(QStringLiteral("createTime"), a.time);
        item.insert(QStringLiteral("content"), a.content);
        // Following a user has no post to show, so the followed user's record takes its place and
        // "params" stays empty. For the other types "params" is a JSON text holding the post's id.
        if (a.type == 3) {
            item.insert(QStringLiteral("userChildItem"), userItem(a.targetId, base));
            item.insert(QStringLiteral("params"), QString());
        } else if (const Post *p = post(a.squareId)) {
            item.insert(QStringLiteral("squareChildItem"), postObject(*p, viewer, base));
            item.insert(QStringLiteral("params"),
                        QString::fromUtf8(QJsonDocument::fromVariant(QVariantMap{{QStringLiteral("squareId"), p->squareId}})
                                              .toJson(QJsonDocument::Compact)));
        }
        out << item;
    }
    return out;
}

int CommunityStore::followedActivityCount(const QString &viewer, const QString &since) const
{
    static const QRegularExpression timeText14(QStringLiteral("^[0-9]{14}$"));
    // Anything but fourteen digits is replaced by the time one day ago, so a client without a
    // stored time hears about the last day only.
    const QString from = timeText14.match(since).hasMatch() ? since : stampText(wholeSecondNow().addDays(-1));
    int n = 0;
    for (const Activity &a : activitiesOf(followedBy(viewer))) {
        // Stops at the first item that is not newer, the list being sorted, or when the count has
        // reached 99.
        if (a.time <= from || n >= 99)
            break;
        ++n;
    }
    return n;
}

QString CommunityStore::noticesReadTime(const QString &userId) const
{
    // Until the user first reads them, every notice is new: the count is what the page lists.
    return m_noticesRead.value(userId);
}

// Collects what others did towards this user: type 0 is a follow under the user's post, 1 a
// comment addressed to the user, 2 a like of the user's post, 3 a new fan. The result is not
// sorted; myMessages() does that in timePage(). Each notice points into m_posts and is good only
// until the posts change.
QList<CommunityStore::Notice> CommunityStore::noticesOf(const QString &userId) const
{
    QList<Notice> out;
    QHash<QString, qsizetype> seen; // "<actor>/<kind>/<post>" -> index in out
    // Drops the user's own actions and joins repeats: if one person writes three floors under the
    // same post, one notice remains, with the time of the latest.
    const auto notice = [&](const QString &time, const QString &actor, int msgType, const Post *post) {
        if (actor == userId)
            return;
        const QString key = QStringLiteral("%1/%2/%3").arg(actor).arg(msgType).arg(post ? post->squareId : 0);
        if (const auto it = seen.constFind(key); it != seen.constEnd()) {
            if (time > out.at(*it).time)
                out[*it].time = time;
            return;
        }
        seen.insert(key, out.size());
        out.append(Notice{time, actor, msgType, post});
    };
    for (const Post &p : m_posts) {
        if (!p.topTitle.isEmpty())
            continue;
        for (const Follow &f : p.follows) {
            if (p.userId == userId)
                notice(f.createTime, f.userId, 0, &p);
            // A comment that names someone goes to that person; one that names nobody goes to the
            // owner of the floor. A reply to B under A's floor therefore reaches B and not A.
            for (const Comment &c : f.comments)
                if (c.replyId == userId || (f.userId == userId && c.replyId.isEmpty()))
                    notice(c.createTime, c.userId, 1, &p);
        }
        if (p.userId == userId)
            for (const QString &liker : p.likers)
                notice(likeTime(p, liker), liker, 2, &p);
    }
    for (const Relation &r : m_relations)
        if (r.targetId == userId)
            notice(r.createTime, r.userId, 3, nullptr);
    return out;
}

int CommunityStore::unreadNotices(const QString &userId) const
{
    // An empty text sorts below any time, so before the first reading all notices count.
    const QString read = noticesReadTime(userId);
    int n = 0;
    for (const Notice &notice : noticesOf(userId))
        n += notice.time > read;
    return std::min(n, 99);
}

void CommunityStore::markNoticesRead(const QString &userId)
{
    m_noticesRead.insert(userId, stampText(wholeSecondNow()));
    save();
}

QStringList CommunityStore::allTopics() const
{
    static const QRegularExpression topic(QStringLiteral("#([^#\\s]{1,20})#"));
    // Counts the uses of each topic name over all posts. A name is 1 to 20 characters without
    // spaces, and a "#" that closes one name does not open the next: "#a#b#" gives only "a".
    QHash<QString, int> uses;
    for (const Post &p : m_posts)
        for (QRegularExpressionMatchIterator it = topic.globalMatch(p.say); it.hasNext();) {
            const QString name = it.next().captured(1);
            // Stock topics ("#600000#") are reached by their stocks, not listed.
            if (!name.contains(QRegularExpression(QStringLiteral("^[0-9]+$"))))
                ++uses[QLatin1Char('#') + name + QLatin1Char('#')];
        }
    for (const QString &extra : {QStringLiteral("#新股申购#"), QStringLiteral("#半年报#"), QStringLiteral("#北向资金#"),
                                 QStringLiteral("#价值投资#"), QStringLiteral("#新能源#"), QStringLiteral("#券商#")})
        uses.insert(extra, uses.value(extra));
    // The order of a hash's keys is not fixed, so the name decides between topics that are used
    // equally often. Otherwise the hot list could change from one call to the next.
    QStringList names = uses.keys();
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        return uses.value(a) != uses.value(b) ? uses.value(a) > uses.value(b) : a < b;
    });
    return names;
}

// The eight most used names of allTopics(). The six fixed topics there fill the list when posts
// name only a few.
QStringList CommunityStore::hotTopics() const { return allTopics().mid(0, 8); }

QStringList CommunityStore::searchTopics(const QString &text) const
{
    QStringList out;
    const QString wanted = text.trimmed();
    // An empty text is contained in any name and would match everything, so it is answered with
    // nothing.
    if (wanted.isEmpty())
        return out;
    for (const QString &name : allTopics())
        if (name.contains(wanted, Qt::CaseInsensitive) && out.size() < 20)
            out << name;
    return out;
}

std::optional<qint64> CommunityStore::favoriteIdOf(const QString &userId, qint64 squareId) const
{
    for (const Favorite &f : m_favorites)
        if (f.userId == userId && f.squareId == squareId)
            return f.favorId;
    return std::nullopt;
}

bool CommunityStore::removeFavoriteById(const QString &userId, qint64 favorId)
{
    // Both the user and the id have to fit, so an id from another user's list removes nothing.
    return removeFavoritesWhere([&](const Favorite &f) { return f.userId == userId && f.favorId == favorId; });
}

// ---- a post's follows --------------------------------------------------------------------------

QVariantMap CommunityStore::commentObject(const Follow &follow, const Comment &comment, const QString &base) const
{
    // The ids of comment and follow go out as texts, while userId is a number. `fUrl` is present
    // only for a voice.
    QVariantMap object{{QStringLiteral("squareCommentId"), QString::number(comment.id)},
                       {QStringLiteral("squareFollowId"), QString::number(follow.id)},
                       {QStringLiteral("userId"), comment.userId.toLongLong()},
                       {QStringLiteral("userName"), nameOf(comment.userId)},
                       {QStringLiteral("headurl"), headurlOf(comment.userId, base)},
                       {QStringLiteral("replyId"), comment.replyId},
                       {QStringLiteral("replyName"), comment.replyId.isEmpty() ? QString() : nameOf(comment.replyId)},
                       {QStringLiteral("say"), comment.say},
                       {QStringLiteral("createTime"), comment.createTime}};
    if (comment.voiceSeconds > 0)
        object.insert(QStringLiteral("fUrl"), voiceFUrl(base, comment.voiceSeconds, comment.voiceName));
    return object;
}

QVariantMap CommunityStore::followObject(const Post &post, const Follow &follow, const QString &base) const
{
    QVariantList comments;
    // A floor shows its first two comments. commentNum below carries the full number, and
    // commentPage() gives the rest.
    for (qsizetype i = 0; i < follow.comments.size() && i < 2; ++i)
        comments << commentObject(follow, follow.comments.at(i), base);
    qint64 isVip = 0;
    if (m_accounts)
        if (const std::optional<StandinAccount> a = m_accounts->account(follow.userId))
            isVip = a->isVip;
    QVariantMap object{{QStringLiteral("squareFollowId"), QString::number(follow.id)},
                       {QStringLiteral("squareId"), post.squareId},
                       {QStringLiteral("userId"), follow.userId.toLongLong()},
                       {QStringLiteral("userName"), nameOf(follow.userId)},
                       {QStringLiteral("headurl"), headurlOf(follow.userId, base)},
                       {QStringLiteral("isVip"), isVip},
                       {QStringLiteral("say"), follow.voiceSeconds > 0 ? QString() : follow.say},
                       {QStringLiteral("floor"), follow.floor},
                       {QStringLiteral("createTime"), follow.createTime},
                       {QStringLiteral("commentNum"), int(follow.comments.size())},
                       {QStringLiteral("commentList"), comments}};
    if (follow.voiceSeconds > 0)
        object.insert(QStringLiteral("fUrl"),
                      voiceFUrl(base, follow.voiceSeconds, follow.voiceName));
    return object;
}

QVariantMap CommunityStore::followPage(const QString &viewer, qint64 squareId, const QString &createTime,
                                       bool ascending, const QString &num, const QString &base) const
{
    // A missing post is not a failure to the client: success is true and "isDelete" tells that the
    // post is gone.
    const Post *p = post(squareId);
    if (!p)
        return {{QStringLiteral("success"), true}, {QStringLiteral("isDelete"), true}};
    QList<const Follow *> follows;
    for (const Follow &f : p->follows)
        follows << &f;
    std::sort(follows.begin(), follows.end(), [ascending](const Follow *a, const Follow *b) {
        return ascending ? a->createTime < b->createTime : a->createTime > b->createTime;
    });
    const int count = pageSize(num);
    QVariantList list;
    for (const Follow *f : follows) {
        if (list.size() >= count)
            break;
        // The cursor is exclusive in both directions: ascending pages go on with later floors,
        // descending ones with earlier floors. An empty cursor starts at the first floor of the
        // chosen order.
        const bool after = ascending ? (createTime.isEmpty() || f->createTime > createTime)
                                     : (createTime.isEmpty() || f->createTime < createTime);
        if (after)
            list << followObject(*p, *f, base);
    }
    return {{QStringLiteral("success"), true},
            {QStringLiteral("followList"), list},
            {QStringLiteral("square"), postObject(*p, viewer, base)},
            {QStringLiteral("isGood"), p->likers.contains(viewer) && !viewer.isEmpty()}};
}

std::optional<QVariantMap> CommunityStore::addFollow(const QString &viewer, qint64 squareId, const QString &say,
                                                    const QString &voiceName, int seconds, const QString &base)
{
    for (Post &p : m_posts) {
        if (p.squareId != squareId)
            continue;
        Follow follow;
        follow.id = ++m_nextId;
        follow.userId = viewer;
        follow.say = say;
        // The length decides whether a follow is a voice, so a recording sent with 0 or no seconds
        // is raised to 1. Left at 0, it would be shown as text and never get its address.
        follow.voiceSeconds = voiceName.isEmpty() ? 0 : std::max(1, seconds);
        follow.voiceName = voiceName;
        // Starts at 1, the post's own floor, so the first follow becomes floor 2. Taking the
        // highest number instead of the count keeps floors unique after one has been deleted.
        int floor = 1;
        QString last;
        for (const Follow &f : p.follows) {
            floor = std::max(floor, f.floor);
            last = std::max(last, f.createTime);
        }
        follow.floor = floor + 1;
        QString when = stampText(wholeSecondNow());
        // Distinct and rising within the thread, so that its pages never skip a floor.
        if (!last.isEmpty() && last >= when)
            when = stampText(ChinaTime::fromText(last).addSecs(1));
        follow.createTime = when;
        p.follows << follow;
        // Lifts the post in the lists that are sorted by update time. max() keeps the time from
        // going back when the post carries a later one.
        p.updateTime = std::max(p.updateTime, when);
        save();
        // Built from the stored follow, so the reply already holds the id, floor and time given
        // here.
        return followObject(p, p.follows.last(), base);
    }
    return std::nullopt;
}

std::optional<QVariantMap> CommunityStore::commentPage(qint64 followId, const QString &createTime, bool ascending,
                                                      const QString &num, const QString &base) const
{
    // Follow ids are unique over the whole board, so the client need not say which post the floor
    // is under.
    for (const Post &p : m_posts) {
        for (const Follow &f : p.follows) {
            if (f.id != followId)
                continue;
            QList<const Comment *> comments;
            for (const Comment &c : f.comments)
                comments << &c;
            std::sort(comments.begin(), comments.end(), [ascending](const Comment *a, const Comment *b) {
                return ascending ? a->createTime < b->createTime : a->createTime > b->createTime;
            });
            const int count = pageSize(num);
            QVariantList list;
            for (const Comment *c : std::as_const(comments)) {
                if (list.size() >= count)
                    break;
                const bool after = createTime.isEmpty()
                                   || (ascending ? c->createTime > createTime : c->createTime < createTime);
                if (after)
                    list << commentObject(f, *c, base);
            }
            // The floor itself comes along with each page of its comments.
            return QVariantMap{{QStringLiteral("success"), true},
                               {QStringLiteral("follow"), followObject(p, f, base)},
                               {QStringLiteral("commentList"), list}};
        }
    }
    return std::nullopt;
}

std::optional<QVariantMap> CommunityStore::addComment(const QString &viewer, qint64 followId, const QString &replyId,
                                                     const QString &say, const QString &voiceName, int seconds,
                                                     const QString &base)
{
    for (Post &p : m_posts) {
        for (Follow &f : p.follows) {
            if (f.id != followId)
                continue;
            Comment comment;
            comment.id = ++m_nextId;
            comment.userId = viewer;
            comment.replyId = replyId;
            // A voice comment keeps no text. Its length is at least 1, because the length is again
            // the sign of a voice.
            comment.say = voiceName.isEmpty() ? say : QString();
            comment.voiceSeconds = voiceName.isEmpty() ? 0 : std::max(1, seconds);
            comment.voiceName = voiceName;
            QString when = stampText(wholeSecondNow());
            QString last;
            for (const Comment &c : std::as_const(f.comments))
                last = std::max(last, c.createTime);
            // Distinct and rising under the follow, so that its pages never skip a comment.
            if (!last.isEmpty() && last >= when)
                when = stampText(ChinaTime::fromText(last).addSecs(1));
            comment.createTime = when;
            f.comments << comment;
            // A comment counts as activity of the post just as a follow does and moves it up in
            // the plaza and the topic lists.
            p.updateTime = std::max(p.updateTime, when);
            save();
            return commentObject(f, f.comments.last(), base);
        }
    }
    return std::nullopt;
}

QString CommunityStore::deleteComment(const QString &viewer, qint64 commentId)
{
    for (Post &p : m_posts) {
        for (Follow &f : p.follows) {
            for (qsizetype i = 0; i < f.comments.size(); ++i) {
                if (f.comments.at(i).id != commentId)
                    continue;
                // The comment's writer and the owner of the floor may delete it. The owner of the
                // post has no say here, unlike in deleteFollow().
                if (viewer.isEmpty() || (f.comments.at(i).userId != viewer && f.userId != viewer))
                    return QStringLiteral("只能删除自己的评论或自己跟贴下的评论");
                f.comments.removeAt(i);
                save();
                return {};
            }
        }
    }
    return QStringLiteral("该评论可能已被删除");
}

// ---- the file ----------------------------------------------------------------------------------

void CommunityStore::load()
{
    const QVariantMap root = m_kept.load().toVariantMap();
    // An absent or empty file leaves all lists empty, and seed() will then fill the board.
    if (root.isEmpty())
        return;
    // The demo stays recent: every stored time moves by the days since the store was seeded.
    const QDate seeded = QDate::fromString(root.value(QStringLiteral("seededOn")).toString(), QStringLiteral("yyyyMMdd"));
    // A board dated three days before this start has each of its times moved three days on.
    // Without a readable date nothing moves.
    const qint64 days = seeded.isValid() ? seeded.daysTo(m_now.date()) : 0;
    // Used for each stored time without exception. Moving only some of them would put likes or
    // comments before their own post.
    const auto time = [days](const QVariant &v) { return shifted(v.toString(), days); };
    for (const QVariant &v : root.value(QStringLiteral("posts")).toList()) {
        const QVariantMap m = v.toMap();
        Post p;
        p.squareId = m.value(QStringLiteral("squareId")).toLongLong();
        p.userId = m.value(QStringLiteral("userId")).toString();
        p.type = m.value(QStringLiteral("type")).toString();
        p.say = m.value(QStringLiteral("say")).toString();
        p.pictures = m.value(QStringLiteral("pictures")).toStringList();
        p.share = m.value(QStringLiteral("share")).toMap();
        p.createTime = time(m.value(QStringLiteral("createTime")));
        p.updateTime = time(m.value(QStringLiteral("updateTime")));
        p.likers = m.value(QStringLiteral("likers")).toStringList();
        p.topTitle = m.value(QStringLiteral("topTitle")).toString();
        for (const QVariant &fv : m.value(QStringLiteral("follows")).toList()) {
            const QVariantMap fm = fv.toMap();
            // Filled by position, so the values must stand in the order in which the struct
            // declares its fields. Comment puts voiceName last, after the time, where Follow has
            // it straight after the length.
            Follow f{fm.value(QStringLiteral("id")).toLongLong(), fm.value(QStringLiteral("userId")).toString(),
                     fm.value(QStringLiteral("say")).toString(), fm.value(QStringLiteral("voiceSeconds")).toInt(),
                     fm.value(QStringLiteral("voiceName")).toString(),
                     fm.value(QStringLiteral("floor")).toInt(), time(fm.value(QStringLiteral("createTime"))), {}};
            for (const QVariant &cv : fm.value(QStringLiteral("comments")).toList()) {
                const QVariantMap cm = cv.toMap();
                f.comments << Comment{cm.value(QStringLiteral("id")).toLongLong(),
                                      cm.value(QStringLiteral("userId")).toString(),
                                      cm.value(QStringLiteral("replyId")).toString(),
                                      cm.value(QStringLiteral("say")).toString(),
                                      cm.value(QStringLiteral("voiceSeconds")).toInt(),
                                      time(cm.value(QStringLiteral("createTime"))),
                                      cm.value(QStringLiteral("voiceName")).toString()};
            }
            p.follows << f;
        }
        m_posts << p;
    }
    for (const QVariant &v : root.value(QStringLiteral("favorites")).toList()) {
        const QVariantMap m = v.toMap();
        m_favorites << Favorite{m.value(QStringLiteral("favorId")).toLongLong(), m.value(QStringLiteral("userId")).toString(),
                                m.value(QStringLiteral("squareId")).toLongLong(), time(m.value(QStringLiteral("favorTime")))};
    }
    for (const QVariant &v : root.value(QStringLiteral("relations")).toList()) {
        const QVariantMap m = v.toMap();
        m_relations << Relation{m.value(QStringLiteral("atId")).toLongLong(), m.value(QStringLiteral("userId")).toString(),
                                m.value(QStringLiteral("targetId")).toString(), time(m.value(QStringLiteral("createTime")))};
    }
    // Restored together with the posts made for these topics. Without this list ensureTopic()
    // would make them a second time, under the same ids.
    m_topics = root.value(QStringLiteral("topics")).toStringList();
    const QVariantMap likeTimes = root.value(QStringLiteral("likeTimes")).toMap();
    for (auto it = likeTimes.begin(); it != likeTimes.end(); ++it)
        m_likeTimes.insert(it.key(), time(it.value()));
    const QVariantMap read = root.value(QStringLiteral("noticesRead")).toMap();
    for (auto it = read.begin(); it != read.end(); ++it)
        m_noticesRead.insert(it.key(), time(it.value()));
    // A file of an older stand-in has no reports.
    for (const QString &report : root.value(QStringLiteral("reports")).toStringList())
        if (!report.isEmpty())
            m_reports.insert(report);
    // The counter goes on where it stopped, so new follows, comments and uploads do not take ids
    // already in use.
    m_nextId = root.value(QStringLiteral("nextId")).toLongLong();
    // Writes the moved times together with the new date, which is the pair the next start measures
    // from.
    if (days != 0)
        save();
}

void CommunityStore::save() const
{
    // A board held only in memory has no file, so the calls of save() throughout the store cost
    // nothing there.
    if (!m_kept.isKept())
        return;
    // The whole store is written on each change, with comments nested in their floors and floors
    // in their posts. The keys must be the same as those read in load(); a new field has to be
    // added in both places.
    QVariantList posts;
    for (const Post &p : m_posts) {
        QVariantList follows;
        for (const Follow &f : p.follows) {
            QVariantList comments;
            for (const Comment &c : f.comments)
                comments << QVariantMap{{QStringLiteral("id"), c.id}, {QStringLiteral("userId"), c.userId},
                                        {QStringLiteral("replyId"), c.replyId}, {QStringLiteral("say"), c.say},
                                        {QStringLiteral("voiceSeconds"), c.voiceSeconds},
                                        {QStringLiteral("voiceName"), c.voiceName},
                                        {QStringLiteral("createTime"), c.createTime}};
            follows << QVariantMap{{QStringLiteral("id"), f.id}, {QStringLiteral("userId"), f.userId},
                                   {QStringLiteral("say"), f.say}, {QStringLiteral("voiceSeconds"), f.voiceSeconds},
                                   {QStringLiteral("voiceName"), f.voiceName}, {QStringLiteral("floor"), f.floor}, {QStringLiteral("createTime"), f.createTime},
                                   {QStringLiteral("comments"), comments}};
        }
        posts << QVariantMap{{QStringLiteral("squareId"), p.squareId}, {QStringLiteral("userId"), p.userId},
                             {QStringLiteral("type"), p.type}, {QStringLiteral("say"), p.say},
                             {QStringLiteral("pictures"), p.pictures}, {QStringLiteral("share"), p.share},
                             {QStringLiteral("createTime"), p.createTime}, {QStringLiteral("updateTime"), p.updateTime},
                             {QStringLiteral("likers"), p.likers}, {QStringLiteral("topTitle"), p.topTitle},
                             {QStringLiteral("follows"), follows}};
    }
    QVariantList favorites, relations;
    for (const Favorite &f : m_favorites)
        favorites << QVariantMap{{QStringLiteral("favorId"), f.favorId}, {QStringLiteral("userId"), f.userId},
                                 {QStringLiteral("squareId"), f.squareId}, {QStringLiteral("favorTime"), f.favorTime}};
    for (const Relation &r : m_relations)
        relations << QVariantMap{{QStringLiteral("atId"), r.atId}, {QStringLiteral("userId"), r.userId},
                                 {QStringLiteral("targetId"), r.targetId}, {QStringLiteral("createTime"), r.createTime}};
    QVariantMap likeTimes, noticesRead;
    for (auto it = m_likeTimes.begin(); it != m_likeTimes.end(); ++it)
        likeTimes.insert(it.key(), it.value());
    for (auto it = m_noticesRead.begin(); it != m_noticesRead.end(); ++it)
        noticesRead.insert(it.key(), it.value());
    QStringList reports(m_reports.cbegin(), m_reports.cend());
    // A set has no fixed order. Sorting makes equal content give an equal file.
    reports.sort();
    // "seededOn" is the date of this start, not of the first seeding: load() has already moved the
    // times to it, and the next start counts its days from here.
    const QVariantMap root{{QStringLiteral("seededOn"), m_now.date().toString(QStringLiteral("yyyyMMdd"))},
                           {QStringLiteral("likeTimes"), likeTimes},
                           {QStringLiteral("noticesRead"), noticesRead},
                           {QStringLiteral("posts"), posts},
                           {QStringLiteral("favorites"), favorites},
                           {QStringLiteral("relations"), relations},
                           {QStringLiteral("reports"), reports},
                           {QStringLiteral("topics"), m_topics},
                           {QStringLiteral("nextId"), m_nextId}};
    m_kept.save(QJsonObject::fromVariantMap(root));
}

// ---- routes ------------------------------------------------------------------------------------

namespace {

// A refusal is an ordinary JSON reply with success false and a message for the user.
StandinReply communityFailure(const QString &msg)
{
    return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), msg}});
}

StandinReply communityList(const QVariantList &posts)
{
    return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("squareList"), posts}});
}

// A whole number of up to 18 digits ("/", ".." and anything else are not ids).
bool isId(const QString &text)
{
    // Eighteen digits fit into a qint64, so the toLongLong() calls that follow this check cannot
    // overflow. The empty text does not pass.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(text).hasMatch();
}

// Uses the port the request came in on, so that the picture and voice addresses in a reply lead
// back to this server.
QString requestBase(const StandinRequest &request) { return QStringLiteral("http://127.0.0.1:%1").arg(request.port); }

// What a follow or a comment says: a voice ("type" "voice": the uploaded recording kept in the
// file store, its "second") or the text "say". The refusal's message, empty when usable.
QString takeSaying(const StandinRequest &r, CommunityStore &store, QString *voiceName, int *seconds)
{
    // `voiceName` must arrive empty. The first part that can be kept sets it, and the later ones
    // are then passed over. Without a file store nothing is kept and the upload is refused.
    if (r.field(QStringLiteral("type")) == QLatin1String("voice")) {
        VoiceFileStore *files = store.files();
        for (const StandinPart &part : StandinRequest::parseMultipart(r.contentType, r.body))
            if (files && !part.data.isEmpty() && voiceName->isEmpty())
                *voiceName = files->keepPart(part);
        if (voiceName->isEmpty())
            return QStringLiteral("语音上传失败");
        *seconds = r.field(QStringLiteral("second")).toInt();
    } else if (r.field(QStringLiteral("say")).trimmed().isEmpty()) {
        return QStringLiteral("请输入内容");
    }
    // The empty text means accepted. For a voice both outputs are then filled; for a text they
    // stay untouched and the caller uses "say" itself.
    return {};
}

} // namespace

// The handlers hold the store by shared pointer, so it lives as long as the routes do. Who acts is
// taken from the session and not from a field; a "userId" field only says whose list is shown. Ids
// are checked with isId() before they are converted.
void installCommunityStore(StandinServer &server, std::shared_ptr<CommunityStore> store)
{
    server.addRoute(kSquareBase, QStringLiteral("squareSearch"), QStringLiteral("getUserSquare"),
                    [store](const StandinRequest &r) {
                        const QString listed = r.field(QStringLiteral("userId"));
                        if (!isId(listed))
                            return communityFailure(QStringLiteral("用户不存在"));
                        return communityList(store->userSquare(r.sessionUserId, listed, r.field(QStringLiteral("createTime")),
                                                               r.field(QStringLiteral("beginTime")),
                                                               r.field(QStringLiteral("num")), requestBase(r)));
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareTopic"), QStringLiteral("getTopicSquare"),
                    [store](const StandinRequest &r) {
                        return communityList(store->topicSquare(r.sessionUserId, r.field(QStringLiteral("topicName")),
                                                                r.field(QStringLiteral("updateTime")),
                                                                r.field(QStringLiteral("num")), requestBase(r)));
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareFavor"), QStringLiteral("getFavorSquare"),
                    [store](const StandinRequest &r) {
                        const QString listed = r.field(QStringLiteral("userId"));
                        const QString favorId = r.field(QStringLiteral("favorId"));
                        if (!isId(listed))
                            return communityFailure(QStringLiteral("用户不存在"));
                        // An empty favorId is fine, since the first page has no cursor. Anything
                        // else must be a number.
                        if (!favorId.isEmpty() && !isId(favorId))
                            return communityFailure(QStringLiteral("参数错误"));
                        return communityList(store->favorSquare(r.sessionUserId, listed, r.field(QStringLiteral("favorTime")),
                                                                favorId, r.field(QStringLiteral("num")), requestBase(r)));
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareSearch"), QStringLiteral("getSquare"),
                    [store](const StandinRequest &r) {
                        // The client's "0" for beginTime means no lower limit and is turned into
                        // the empty text that square() expects.
                        const QString updateTime = r.field(QStringLiteral("updateTime"));
                        const QString beginTime = r.field(QStringLiteral("beginTime"));
                        QVariantMap reply{{QStringLiteral("success"), true},
                                          {QStringLiteral("squareList"),
                                           store->square(r.sessionUserId, updateTime, beginTime == QLatin1String("0") ? QString() : beginTime,
                                                         r.field(QStringLiteral("num")), requestBase(r))}};
                        // The pinned posts come with the first page.
                        if (updateTime.isEmpty() || updateTime == CommunityStore::NewestCursor)
                            reply.insert(QStringLiteral("topList"), store->topList());
                        return StandinReply::json(reply);
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareTopic"), QStringLiteral("getUserStockSquare"),
                    [store, accounts = std::weak_ptr<AccountStore>(store->accounts())](const StandinRequest &r) {
                        if (r.sessionUserId.isEmpty())
                            return communityFailure(QStringLiteral("请先登录"));
                        // The watch list is read from the account on each request, so a stock
                        // added a moment ago counts at once. If the accounts are gone the list
                        // stays empty, and so does the reply.
                        QStringList watchList;
                        if (const std::shared_ptr<AccountStore> a = accounts.lock())
                            if (const std::optional<StandinAccount> account = a->account(r.sessionUserId))
                                watchList = account->watchList;
                        return communityList(store->userStockSquare(r.sessionUserId, watchList,
                                                                    r.field(QStringLiteral("updateTime")),
                                                                    r.field(QStringLiteral("num")), requestBase(r)));
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareTopic"), QStringLiteral("getHotTopic"),
                    [store](const StandinRequest &) {
                        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                                              {QStringLiteral("topicName"), store->hotTopics()}});
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareTopic"), QStringLiteral("searchTopic"),
                    [store](const StandinRequest &r) {
                        return StandinReply::json(QVariantMap{
                            {QStringLiteral("success"), true},
                            {QStringLiteral("topicName"), store->searchTopics(r.field(QStringLiteral("topicName")))}});
                    });
    server.addRoute(kSquareServerBase, QStringLiteral("attention"), QStringLiteral("findHomeList"),
                    [store](const StandinRequest &r) {
                        if (r.sessionUserId.isEmpty())
                            return communityFailure(QStringLiteral("请先登录"));
                        // "1" asks for items older than the cursor; any other value, also a
                        // missing one, asks for newer ones.
                        const bool newer = r.field(QStringLiteral("updown")) != QLatin1String("1");
                        return StandinReply::json(QVariantMap{
                            {QStringLiteral("success"), true},
                            {QStringLiteral("list"), store->homeList(r.sessionUserId, r.field(QStringLiteral("createTime")),
                                                                     newer, requestBase(r))}});
                    });
    server.addRoute(kSquareServerBase, QStringLiteral("squareUser"), QStringLiteral("getSquareMyInfo"),
                    [store](const StandinRequest &r) {
                        if (r.sessionUserId.isEmpty())
                            return communityFailure(QStringLiteral("请先登录"));
                        return StandinReply::json(QVariantMap{
                            {QStringLiteral("success"), true},
                            {QStringLiteral("squareUser"),
                             QVariantMap{{QStringLiteral("atMyCount"), store->fanCount(r.sessionUserId)},
                                         {QStringLiteral("atTaCount"), store->followingCount(r.sessionUserId)},
                                         {QStringLiteral("msgCount"), store->unreadNotices(r.sessionUserId)}}}});
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareSearch"), QStringLiteral("getSquareFollow"),
                    [store](const StandinRequest &r) {
                        const QString squareId = r.field(QStringLiteral("squareId"));
                        if (!isId(squareId))
                            return communityFailure(QStringLiteral("参数错误"));
                        QString cursor = r.field(QStringLiteral("createTime"));
                        const bool ascending = r.field(QStringLiteral("order")) == QLatin1String("asc");
                        // The first page of either order: "0" ascending, all nines descending.
                        if (cursor == QLatin1String("0") || cursor == CommunityStore::NewestCursor)
                            cursor.clear();
                        return StandinReply::json(store->followPage(r.sessionUserId, squareId.toLongLong(), cursor, ascending,
                                                                    r.field(QStringLiteral("num")), requestBase(r)));
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareEdit"), QStringLiteral("addFollow"),
                    [store](const StandinRequest &r) {
                        if (r.sessionUserId.isEmpty())
                            return communityFailure(QStringLiteral("请先登录"));
                        const QString squareId = r.field(QStringLiteral("squareId"));
                        if (!isId(squareId))
                            return communityFailure(QStringLiteral("贴子不存在"));
                        QString voiceName;
                        int seconds = 0;
                        const QString say = r.field(QStringLiteral("say"));
                        // A refused text or failed upload ends the request before the store is
                        // touched, so no floor number or id is used up.
                        if (const QString refused = takeSaying(r, *store, &voiceName, &seconds); !refused.isEmpty())
                            return communityFailure(refused);
                        const std::optional<QVariantMap> follow =
                            store->addFollow(r.sessionUserId, squareId.toLongLong(), say, voiceName, seconds, requestBase(r));
                        if (!follow)
                            return communityFailure(QStringLiteral("该帖子可能已被删除"));
                        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                                              {QStringLiteral("follow"), *follow}});
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareSearch"), QStringLiteral("getGood"),
                    [store](const StandinRequest &r) {
                        const QString squareId = r.field(QStringLiteral("squareId"));
                        if (!isId(squareId))
                            return communityFailure(QStringLiteral("贴子不存在"));
                        const std::optional<QVariantList> likers =
                            store->goodPage(squareId.toLongLong(), r.field(QStringLiteral("updateTime")),
                                            r.field(QStringLiteral("num")), requestBase(r));
                        // A deleted post is reported with success and "isDelete", in the same way
                        // as followPage() does.
                        if (!likers)
                            return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                                                  {QStringLiteral("isDelete"), true}});
                        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                                              {QStringLiteral("goodList"), *likers}});
                    });
    // Deleting and reporting act for the session's user only.
    const auto deleteRoute = [&server, store](const QString &method, const QString &idField, const QString &unknown,
                                              QString (CommunityStore::*remove)(const QString &, qint64)) {
        server.addRoute(kSquareBase, QStringLiteral("squareEdit"), method,
                        [store, idField, unknown, remove](const StandinRequest &r) {
                            const QString id = r.field(idField);
                            if (r.sessionUserId.isEmpty())
                                return communityFailure(QStringLiteral("请先登录"));
                            if (!isId(id))
                                return communityFailure(unknown);
                            // The three delete methods share one signature, so a member pointer
                            // can stand for any of them. get() is needed because shared_ptr has no
                            // ->* operator.
                            const QString refused = (store.get()->*remove)(r.sessionUserId, id.toLongLong());
                            return refused.isEmpty() ? StandinReply::json(QVariantMap{{QStringLiteral("success"), true}})
                                                     : communityFailure(refused);
                        });
    };
    deleteRoute(QStringLiteral("delSquare"), QStringLiteral("squareId"), QStringLiteral("贴子不存在"),
                &CommunityStore::deleteSquare);
    deleteRoute(QStringLiteral("delFollow"), QStringLiteral("followId"), QStringLiteral("跟贴不存在"),
                &CommunityStore::deleteFollow);
    deleteRoute(QStringLiteral("delComment"), QStringLiteral("commentId"), QStringLiteral("评论不存在"),
                &CommunityStore::deleteComment);
    server.addRoute(kSquareBase, QStringLiteral("squareSearch"), QStringLiteral("getComment"),
                    [store](const StandinRequest &r) {
                        const QString followId = r.field(QStringLiteral("followId"));
                        if (!isId(followId))
                            return communityFailure(QStringLiteral("参数错误"));
                        QString cursor = r.field(QStringLiteral("createTime"));
                        if (cursor == QLatin1String("0") || cursor == CommunityStore::NewestCursor)
                            cursor.clear();
                        const std::optional<QVariantMap> page =
                            store->commentPage(followId.toLongLong(), cursor,
                                               r.field(QStringLiteral("order")) == QLatin1String("asc"),
                                               r.field(QStringLiteral("num")), requestBase(r));
                        return page ? StandinReply::json(*page) : communityFailure(QStringLiteral("该跟贴可能已被删除"));
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareEdit"), QStringLiteral("addComment"),
                    [store](const StandinRequest &r) {
                        if (r.sessionUserId.isEmpty())
                            return communityFailure(QStringLiteral("请先登录"));
                        const QString followId = r.field(QStringLiteral("followId"));
                        if (!isId(followId))
                            return communityFailure(QStringLiteral("跟贴不存在"));
                        // A reply names a user by id; "0" or nothing is a comment on the follow.
                        QString replyId = r.field(QStringLiteral("replyId"));
                        // Clearing the text matters beyond this call: an empty replyId is what
                        // noticesOf() takes as a comment on the floor, to be told to its owner.
                        if (!isId(replyId) || replyId.toLongLong() <= 0)
                            replyId.clear();
                        QString voiceName;
                        int seconds = 0;
                        const QString say = r.field(QStringLiteral("say"));
                        if (const QString refused = takeSaying(r, *store, &voiceName, &seconds); !refused.isEmpty())
                            return communityFailure(refused);
                        const std::optional<QVariantMap> comment = store->addComment(
                            r.sessionUserId, followId.toLongLong(), replyId, say, voiceName, seconds, requestBase(r));
                        if (!comment)
                            return communityFailure(QStringLiteral("该跟贴可能已被删除"));
                        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                                              {QStringLiteral("msg"), QStringLiteral("评论成功")},
                                                              {QStringLiteral("comment"), *comment}});
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareFavor"), QStringLiteral("addInform"),
                    [store](const StandinRequest &r) {
                        const QString squareId = r.field(QStringLiteral("squareId"));
                        if (r.sessionUserId.isEmpty())
                            return communityFailure(QStringLiteral("请先登录"));
                        if (!isId(squareId))
                            return communityFailure(QStringLiteral("贴子不存在"));
                        const QString refused = store->reportSquare(r.sessionUserId, squareId.toLongLong());
                        return refused.isEmpty()
                                   ? StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                                                    {QStringLiteral("msg"), QStringLiteral("感谢您的举报,我们会尽快处理")}})
                                   : communityFailure(refused);
                    });
    server.addRoute(kSquareBase, QStringLiteral("squareEdit"), QStringLiteral("updateGood"),
                    [store](const StandinRequest &r) {
                        if (r.sessionUserId.isEmpty())
                            return communityFailure(QStringLiteral("请先登录"));
                        const QString squareId = r.field(QStringLiteral("squareId"));
                        if (!isId(squareId))
                            return communityFailure(QStringLiteral("贴子不存在"));
                        const std::optional<bool> liked = store->toggleGood(r.sessionUserId, squareId.toLongLong());
                        if (!liked)
                            return communityFailure(QStringLiteral("贴子不存在"));
                        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                                              {QStringLiteral("isGood"), *liked ? 1 : 0}});
                    });
    // The user and the post routes belong to the same board and are added here, so one call sets
    // up all of them.
    installCommunityUserRoutes(server, store);
    installCommunityPostRoutes(server, store);
}

// ---- users: their pages, follow relations and notices ---------------------------------------------

namespace {

// Like CommunityPoster but without stock age and style, which stay at the account's defaults.
// Readers are not in posters(), so without an account store their names are empty and knownUser()
// does not know them.
struct Reader {
    const char *userId;
    const char *name;
    const char *sex;
    const char *description;
};

// Readers who follow without posting: with the demo friends they make the first demo account's fans
// more than one page.
const QList<Reader> &readers()
{
    static const QList<Reader> list = {
        {"10021", "股海拾贝", "1", "记录每一笔交易。"}, {"10022", "半仓哲学", "0", "永远留一半现金。"},
        {"10023", "早盘观察员", "1", ""},              {"10024", "小散老陈", "1", "退休了，炒股养老。"},
        {"10025", "复利信徒", "0", "时间是朋友。"},      {"10026", "稳稳的幸福", "0", ""},
        {"10027", "牛市在路上", "1", "心态第一。"},      {"10028", "K线小学生", "0", "每天学一点。"},
        {"10029", "慢牛跟随者", "1", ""},                {"10030", "打新小能手", "0", "中签率研究中。"},
        {"10031", "周末研报", "1", "周末读研报。"},      {"10032", "红绿之间", "0", ""},
        {"10033", "白马守望者", "1", "只拿龙头。"},      {"10034", "月月定投", "0", "定投指数基金。"},
        {"10035", "低吸高抛", "1", ""},                  {"10036", "夜读年报", "0", "年报比小说好看。"},
        {"10037", "老李看指数", "1", "只看大盘。"},      {"10038", "青山不改", "1", ""},
    };
    return list;
}

// Newest first, and no two items of one list at the same second (a later one moves back a second),
// so that a time cursor never skips one.
void sortDistinct(QList<QPair<QString, QVariantMap>> &items)
{
    // A stable sort leaves items of the same second in the order they were collected in. The times
    // moved below are then the same for the same data, and a cursor from an earlier reply still
    // fits.
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (qsizetype i = 1; i < items.size(); ++i)
        if (items.at(i).first >= items.at(i - 1).first)
            items[i].first = stampText(ChinaTime::fromText(items.at(i - 1).first).addSecs(-1));
}

// One page of dated items, taken by value because their times are adjusted. `newer` gives the
// newest page of items after startTime, otherwise the page before it.
QVariantList timePage(QList<QPair<QString, QVariantMap>> items, const QString &startTime, bool newer)
{
    sortDistinct(items);
    QVariantList out;
    const QString upper = startTime.isEmpty() || startTime == QLatin1String("0") ? CommunityStore::NewestCursor : startTime;
    for (auto &[time, item] : items) {
        if (out.size() >= CommunityStore::kDefaultPage)
            break;
        // The items run from new to old. Looking for newer ones, the first that is not newer ends
        // the search; looking for older ones, those at or above the cursor are passed over until
        // the page begins.
        if (newer ? time <= startTime : time >= upper) {
            if (newer)
                break;
            continue;
        }
        // The adjusted time is sent, not the stored one, because the client returns it as its next
        // cursor.
        item.insert(QStringLiteral("createTime"), time);
        out << item;
    }
    return out;
}

} // namespace

void CommunityStore::addReaders(VoiceFileStore *files, bool fresh)
{
    // Accounts and avatars are looked after on every start, as an account store may lack readers
    // that a kept board refers to. An existing account is left as it is.
    for (const Reader &r : readers()) {
        const QString id = QString::fromLatin1(r.userId);
        if (m_accounts && !m_accounts->account(id)) {
            StandinAccount a;
            a.userId = id;
            a.userAccount = QStringLiteral("1390000") + id.right(4);
            a.name = QString::fromUtf8(r.name);
            a.sex = QString::fromLatin1(r.sex);
            a.selfDescription = QString::fromUtf8(r.description);
            a.isFirstLogin = 1;
            a.time = QStringLiteral("20150601093000");
            m_accounts->addAccount(a);
        }
        if (files)
            files->putMade(avatarName(id), [id] { return pngOf(drawAvatar(id)); });
    }
    // Everything below adds to the stored lists. On a kept board it is there already and would be
    // doubled.
    if (!fresh)
        return;
    // Each reader follows the first demo account, a few a day over the seeded days; some follow a
    // second poster too.
    const QDateTime first = m_now.addDays(-kSeedDays);
    for (qsizetype k = 0; k < readers().size(); ++k) {
        const QString id = QString::fromLatin1(readers().at(k).userId);
        // The first follows 12 hours after the start of the seeded days, each next one 11 hours
        // and a minute later; the last comes after a little more than eight days. kSeedDays has to
        // be longer than that, or the times would lie ahead of m_now.
        const QDateTime when = first.addSecs(3600 * 12 + qint64(k) * 11 * 3600 + 60 * k);
        // Even ids from 400 for the first relation and odd ones from 401 for the second, so they
        // cannot meet. Of the readers with a second one, k = 0 follows 10003 and k = 3 follows
        // 10005.
        m_relations << Relation{400 + 2 * k, id, QStringLiteral("10001"), stampText(when)};
        if (k % 3 == 0)
            m_relations << Relation{401 + 2 * k, id, k % 2 ? QStringLiteral("10005") : QStringLiteral("10003"),
                                    stampText(when.addSecs(1800))};
    }
    // The two long threads are liked by the readers too: more likers than a page.
    for (Post &p : m_posts) {
        // Only the two long threads have this many floors on a fresh board, so the number of
        // floors serves to find them.
        if (p.follows.size() < 40)
            continue;
        for (const Reader &r : readers())
            if (!p.likers.contains(QString::fromLatin1(r.userId)))
                p.likers << QString::fromLatin1(r.userId);
    }
    // The first demo account talks too: a follow on a few posts, which others answer, and a reply
    // under someone else's follow; so that his comments and the replies to them have something.
    const QString me = QStringLiteral("10001");
    const QStringList answers = {QStringLiteral("同意你的看法[good]"), QStringLiteral("说得有道理"),
                                 QStringLiteral("我也是这么想的")};
    // Counts the posts dealt with, at most six, and alternates between the two kinds of
    // contribution: a floor of his own on even counts, a reply under the first floor on odd ones.
    int n = 0;
    for (Post &p : m_posts) {
        if (p.follows.isEmpty() || p.follows.size() > 3 || p.userId == me || !p.topTitle.isEmpty() || n >= 6)
            continue;
        const Follow &first = p.follows.first();
        QString last;
        int floor = 1;
        for (const Follow &f : p.follows) {
            last = std::max(last, f.createTime);
            floor = std::max(floor, f.floor);
        }
        // Four minutes after the last floor, so the new one sorts behind it.
        const QDateTime after = ChinaTime::fromText(last).addSecs(240);
        if (n % 2 == 0) {
            Follow mine;
            mine.id = ++m_nextId;
            mine.userId = me;
            mine.floor = floor + 1;
            mine.createTime = stampText(after);
            mine.say = QStringLiteral("长期来看还是看好，耐心持有");
            // The first floor's writer answers, or the post's writer when that floor is the demo
            // account's own, so that he does not answer himself.
            const QString answerer = first.userId != me ? first.userId : p.userId;
            mine.comments << Comment{++m_nextId, answerer, me, answers.at(n % answers.size()), 0,
                                     stampText(after.addSecs(120)), QString()};
            // Appending can move the floors in memory, so `first` must not be read after this
            // line.
            p.follows << mine;
        } else if (first.userId != me) {
            p.follows.first().comments << Comment{++m_nextId, me, first.userId, QStringLiteral("谢谢分享，学习了"), 0,
                                                  stampText(after), QString()};
        }
        // The answer comes 120 seconds after the new floor. On these posts the earlier update
        // time, 1800 seconds after writing, is usually later still, and max() keeps it.
        p.updateTime = std::max(p.updateTime, stampText(after.addSecs(120)));
        ++n;
    }
    save();
}

// A user exists when there is an account or a row among the posters, so the poster pages open
// without an account store too.
bool CommunityStore::knownUser(const QString &userId) const
{
    if (m_accounts && m_accounts->account(userId))
        return true;
    for (const CommunityPoster &p : posters())
        if (userId == QLatin1String(p.userId))
            return true;
    return false;
}

std::optional<QVariantMap> CommunityStore::userPage(const QString &viewer, const QString &userId,
                                                    const QString &base) const
{
    if (!knownUser(userId))
        return std::nullopt;
    std::optional<StandinAccount> a = m_accounts ? m_accounts->account(userId) : std::nullopt;
    QVariantMap page = userItem(userId, base);
    // An account without a large picture shows the ordinary one at its place.
    const QString large = a && !a->headurlLarge.isEmpty() ? a->headurlLarge : headurlOf(userId, base);
    page.insert(QStringLiteral("headurlLarge"), large);
    page.insert(QStringLiteral("selfDescription"), a ? a->selfDescription : QString());
    // Tells whether the viewer follows this user. A guest has the empty id and follows nobody.
    page.insert(QStringLiteral("isAt"), followedBy(viewer).contains(userId) ? 1 : 0);
    return page;
}

// The second value of the result is the target's number of fans after the call. It is -1 when the
// target cannot be followed at all, as with oneself or an unknown user, and the true count when
// the viewer was already following.
CommunityStore::FollowChange CommunityStore::follow(const QString &viewer, const QString &target)
{
    if (viewer.isEmpty() || viewer == target || !knownUser(target))
        return {false, -1, QStringLiteral("不能关注该用户")};
    if (followedBy(viewer).contains(target))
        return {false, fanCount(target), QStringLiteral("你已经关注了Ta")};
    // Both the id and the time are set above the highest of all relations, not just the viewer's.
    // A relation appears in two lists, the follower's and the target's, and has to have a distinct
    // time in each.
    qint64 atId = 0;
    QString last;
    for (const Relation &r : m_relations) {
        atId = std::max(atId, r.atId);
        last = std::max(last, r.createTime);
    }
    QString when = stampText(wholeSecondNow());
    if (!last.isEmpty() && last >= when)
        when = stampText(ChinaTime::fromText(last).addSecs(1));
    m_relations << Relation{atId + 1, viewer, target, when};
    save();
    return {true, fanCount(target), QString()};
}

CommunityStore::FollowChange CommunityStore::unfollow(const QString &viewer, const QString &target)
{
    if (viewer.isEmpty() || viewer == target || !knownUser(target))
        return {false, -1, QStringLiteral("取消关注失败")};
    const qsizetype before = m_relations.size();
    m_relations.removeIf([&](const Relation &r) { return r.userId == viewer && r.targetId == target; });
    // Nothing removed means that the viewer did not follow the target; the current count is sent
    // along and the file is left alone.
    if (m_relations.size() == before)
        return {false, fanCount(target), QStringLiteral("你还没有关注Ta")};
    save();
    return {true, fanCount(target), QString()};
}

QVariantList CommunityStore::userList(const QString &viewer, const QString &userId, bool fans, const QString &atId,
                                      const QString &createTime, const QString &base) const
{
    // One list serves both directions: with `fans` the users who follow userId, otherwise those
    // whom userId follows.
    QList<const Relation *> chosen;
    for (const Relation &r : m_relations)
        if (fans ? r.targetId == userId : r.userId == userId)
            chosen << &r;
    std::sort(chosen.begin(), chosen.end(), [](const Relation *a, const Relation *b) {
        return a->createTime != b->createTime ? a->createTime > b->createTime : a->atId > b->atId;
    });
    const bool fromTop = createTime.isEmpty() || createTime == QLatin1String("0");
    const qint64 cursorId = atId.toLongLong();
    const QStringList mine = followedBy(viewer);
    QVariantList out;
    for (const Relation *r : chosen) {
        if (out.size() >= kPageOfUsers)
            break;
        // The cursor is the time and id of the last item shown. Anything newer is passed over, and
        // at the same second so are ids not below the cursor's.
        if (!fromTop && (r->createTime > createTime || (r->createTime == createTime && r->atId >= cursorId)))
            continue;
        // The other end of the relation. "isAt" tells whether the viewer follows that person,
        // which has nothing to do with whose list it is.
        const QString shown = fans ? r->userId : r->targetId;
        std::optional<StandinAccount> a = m_accounts ? m_accounts->account(shown) : std::nullopt;
        QVariantMap user = userItem(shown, base);
        user.insert(QStringLiteral("atId"), QString::number(r->atId));
        user.insert(QStringLiteral("createTime"), r->createTime);
        user.insert(QStringLiteral("isAt"), mine.contains(shown) ? 1 : 0);
        user.insert(QStringLiteral("selfDescription"), a ? a->selfDescription : QString());
        out << user;
    }
    return out;
}

QVariantList CommunityStore::myMessages(const QString &userId, const QString &startTime, bool newer,
                                        const QString &base) const
{
    QList<QPair<QString, QVariantMap>> items;
    for (const Notice &notice : noticesOf(userId)) {
        QVariantMap item = userItem(notice.actor, base);
        item.remove(QStringLiteral("atMyCount"));
        item.remove(QStringLiteral("atTaCount"));
        item.insert(QStringLiteral("msgType"), notice.msgType);
        // Only a new fan comes without a post; the fan's own record is sent in its place.
        if (notice.post) {
            item.insert(QStringLiteral("squareId"), notice.post->squareId);
            item.insert(QStringLiteral("squareChildItem"), postObject(*notice.post, userId, base));
        } else {
            item.insert(QStringLiteral("userChildItem"), userItem(notice.actor, base));
        }
        items << qMakePair(notice.time, item);
    }
    return timePage(items, startTime, newer);
}

QVariantList CommunityStore::myComments(const QString &userId, const QString &startTime, bool newer,
                                        const QString &base) const
{
    QList<QPair<QString, QVariantMap>> items;
    // Each item has the same writer, so the record is built once and copied.
    QVariantMap me = userItem(userId, base);
    me.remove(QStringLiteral("atMyCount"));
    me.remove(QStringLiteral("atTaCount"));
    for (const Post &p : m_posts) {
        if (!p.topTitle.isEmpty())
            continue;
        const QVariantMap square = postObject(p, userId, base);
        for (const Follow &f : p.follows) {
            if (f.userId == userId) {
                QVariantMap item = me;
                item.insert(QStringLiteral("say"), f.voiceSeconds > 0 ? QStringLiteral("[语音]") : f.say);
                // A floor answers the post and not a person, hence 0 and an empty name. Comments
                // further down give the user they reply to.
                item.insert(QStringLiteral("replyId"), 0);
                item.insert(QStringLiteral("replyTo"), QString());
                item.insert(QStringLiteral("squareId"), p.squareId);
                item.insert(QStringLiteral("squareChildItem"), square);
                items << qMakePair(f.createTime, item);
            }
            for (const Comment &c : f.comments) {
                if (c.userId != userId)
                    continue;
                QVariantMap item = me;
                item.insert(QStringLiteral("say"), c.voiceSeconds > 0 ? QStringLiteral("[语音]") : c.say);
                item.insert(QStringLiteral("replyId"), c.replyId.toLongLong());
                item.insert(QStringLiteral("replyTo"), c.replyId.isEmpty() ? QString() : nameOf(c.replyId));
                item.insert(QStringLiteral("squareId"), p.squareId);
                item.insert(QStringLiteral("squareChildItem"), square);
                items << qMakePair(c.createTime, item);
            }
        }
    }
    return timePage(items, startTime, newer);
}

void installCommunityUserRoutes(StandinServer &server, std::shared_ptr<CommunityStore> store)
{
    server.addRoute(kSquareServerBase, QStringLiteral("squareUser"), QStringLiteral("getSquareTaInfo"),
                    [store](const StandinRequest &r) {
                        const QString shown = r.field(QStringLiteral("taUid"));
                        // A malformed id and an unknown user end in the same answer. No session is
                        // asked for: a guest sees the page with "isAt" 0.
                        const std::optional<QVariantMap> page =
                            isId(shown) ? store->userPage(r.sessionUserId, shown, requestBase(r)) : std::nullopt;
                        if (!page)
                            return communityFailure(QStringLiteral("用户不存在"));
                        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                                              {QStringLiteral("squareUser"), *page}});
                    });
    // Adding and removing differ only in the route's name and the method called. `add` is captured
    // by value, because the handler runs long after the loop.
    for (const bool add : {true, false}) {
        server.addRoute(kSquareServerBase, QStringLiteral("squareAt"),
                        add ? QStringLiteral("addSquareAt") : QStringLiteral("delSquareAt"),
                        [store, add](const StandinRequest &r) {
                            if (r.sessionUserId.isEmpty())
                                return communityFailure(QStringLiteral("请先登录"));
                            const QString target = r.field(QStringLiteral("atUid"));
                            CommunityStore::FollowChange change;
                            if (!isId(target))
                                change = {false, -1, QStringLiteral("用户不存在")};
                            else
                                change = add ? store->follow(r.sessionUserId, target) : store->unfollow(r.sessionUserId, target);
                            // The fan count goes out with a refusal as well, so the client can
                            // correct the number it shows.
                            QVariantMap reply{{QStringLiteral("success"), change.success},
                                              {QStringLiteral("recount"), change.recount}};
                            if (!change.msg.isEmpty())
                                reply.insert(QStringLiteral("msg"), change.msg);
                            return StandinReply::json(reply);
                        });
    }
    for (const bool fans : {true, false}) {
        server.addRoute(kSquareServerBase, QStringLiteral("squareAt"),
                        fans ? QStringLiteral("findSquareAtMyList") : QStringLiteral("findSquareAtTaList"),
                        [store, fans](const StandinRequest &r) {
                            const QString shown = r.field(QStringLiteral("targetUid"));
                            const QString atId = r.field(QStringLiteral("atId"));
                            // A list without entries would look the same for an unknown user, so
                            // that case is refused first.
                            if (!isId(shown) || !store->knownUser(shown))
                                return communityFailure(QStringLiteral("用户不存在"));
                            if (!atId.isEmpty() && !isId(atId))
                                return communityFailure(QStringLiteral("参数错误"));
                            return StandinReply::json(QVariantMap{
                                {QStringLiteral("success"), true},
                                {QStringLiteral("list"), store->userList(r.sessionUserId, shown, fans, atId,
                                                                         r.field(QStringLiteral("createTime")), requestBase(r))},
                                {QStringLiteral("atTaCount"), store->followingCount(shown)}});
                        });
    }
    server.addRoute(kSquareServerBase, QStringLiteral("myMessage"), QStringLiteral("findMyMessages"),
                    [store](const StandinRequest &r) {
                        if (r.sessionUserId.isEmpty())
                            return communityFailure(QStringLiteral("请先登录"));
                        // "1" pages back through old notices and leaves the read time alone; any
                        // other value is a refresh and marks them read.
                        const bool newer = r.field(QStringLiteral("updown")) != QLatin1String("1");
                        const QVariantList list =
                            store->myMessages(r.sessionUserId, r.field(QStringLiteral("startTime")), newer, requestBase(r));
                        // Read: the counts of the poll and the me tab drop to 0.
                        if (newer)
                            store->markNoticesRead(r.sessionUserId);
                        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                                              {QStringLiteral("messageList"), list}});
                    });
    server.addRoute(kSquareServerBase, QStringLiteral("myComment"), QStringLiteral("findMyComments"),
                    [store](const StandinRequest &r) {
                        if (r.sessionUserId.isEmpty())
                            return communityFailure(QStringLiteral("请先登录"));
                        const bool newer = r.field(QStringLiteral("updown")) != QLatin1String("1");
                        return StandinReply::json(QVariantMap{
                            {QStringLiteral("success"), true},
                            {QStringLiteral("commentList"), store->myComments(r.sessionUserId, r.field(QStringLiteral("startTime")),
                                                                              newer, requestBase(r))}});
                    });
}

// ---- new posts ---------------------------------------------------------------------------------

QVariantMap CommunityStore::addPost(const QString &viewer, const QString &type, const QString &say,
                                    const QStringList &pictures, const QVariantMap &share, const QString &base)
{
    // Expects arguments that the route has checked. `pictures` holds the name stems from
    // keepZippedPictures() and `share` the fields of a shared item; the one that does not fit the
    // type stays empty.
    Post post;
    // Starts directly behind the seeded block, and the loop lifts it above any id on the board.
    // The new id is therefore outside the topic blocks and is not taken for a stock's own post.
    post.squareId = kFirstSeedId + kSeedPosts;
    for (const Post &p : m_posts)
        post.squareId = std::max(post.squareId, p.squareId + 1);
    post.userId = viewer;
    post.type = type;
    post.say = say;
    post.pictures = pictures;
    post.share = share;
    // Newer than everything on the board, so that it tops every list it belongs to.
    QString when = stampText(wholeSecondNow());
    for (const Post &p : m_posts)
        if (p.updateTime >= when || p.createTime >= when)
            when = stampText(ChinaTime::fromText(std::max(p.updateTime, p.createTime)).addSecs(1));
    post.createTime = when;
    post.updateTime = when;
    m_posts << post;
    save();
    return postObject(m_posts.last(), viewer, base);
}

// Unpacks an upload and stores two files per picture. The stems go to `names` for addPost(); on
// failure false is returned with the message in `error`. Both pointers may be null.
bool CommunityStore::keepZippedPictures(const QByteArray &zip, QStringList *names, QString *error)
{
    if (!m_files) {
        if (error)
            *error = QStringLiteral("图片上传失败");
        return false;
    }
    ZippedPictureRules rules;
    rules.maxPictures = kMaxPictures;
    rules.maxEachBytes = kMaxPictureBytes;
    QList<QImage> images;
    if (!readZippedPictures(zip, rules, &images, error))
        return false;
    // Takes a number from the shared counter to keep the names of different uploads apart. The
    // counter is not saved here; the save() in addPost() does it.
    qint64 id = ++m_nextId;
    for (qsizetype k = 0; k < images.size(); ++k) {
        const QString stem = QStringLiteral("square_upload_%1_%2").arg(id).arg(k);
        const QImage &image = images.at(k);
        // Uploads are handed over as finished bytes, where seeded pictures are handed over as
        // functions: an upload cannot be drawn again.
        m_files->put(stem + QStringLiteral(".png"), pngOf(image));
        // The thumbnail keeps the proportions within 240x180: a picture of 1200x600 becomes
        // 240x120.
        m_files->put(stem + QStringLiteral("_min.png"),
                     pngOf(image.scaled(QSize(240, 180), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        if (names)
            *names << stem;
    }
    return true;
}

void installCommunityPostRoutes(StandinServer &server, std::shared_ptr<CommunityStore> store)
{
    server.addRoute(kSquareBase, QStringLiteral("squareEdit"), QStringLiteral("addSquare"), [store](const StandinRequest &r) {
        if (r.sessionUserId.isEmpty())
            return communityFailure(QStringLiteral("请先登录"));
        const QString type = r.field(QStringLiteral("type"));
        const QString say = r.field(QStringLiteral("say"));
        QStringList pictures;
        QVariantMap share;
        // Text posts need words, since they have nothing else to show. For shares and pictures an
        // empty "say" is accepted.
        if (type == QLatin1String("text")) {
            if (say.trimmed().isEmpty())
                return communityFailure(QStringLiteral("请输入发表的内容"));
        } else if (type == QLatin1String("share")) {
            const QString title = r.field(QStringLiteral("title"));
            if (title.trimmed().isEmpty())
                return communityFailure(QStringLiteral("分享的内容不完整"));
            // The item is kept as the client sent it, with "params" as plain text. The logo stays
            // empty so that postObject() fills it in from "pview".
            share = {{QStringLiteral("headOrLogo"), QString()},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("content"), r.field(QStringLiteral("content"))},
                     {QStringLiteral("params"), r.field(QStringLiteral("params"))},
                     {QStringLiteral("stype"), r.field(QStringLiteral("stype"))},
                     {QStringLiteral("pkg"), r.field(QStringLiteral("pkg"))},
                     {QStringLiteral("cls"), r.field(QStringLiteral("cls"))},
                     {QStringLiteral("pview"), r.field(QStringLiteral("pview"))}};
        } else if (type == QLatin1String("img")) {
            // The first part with data is taken as the archive. If there is none, the empty bytes
            // go on and keepZippedPictures() decides about them.
            QByteArray zip;
            for (const StandinPart &part : StandinRequest::parseMultipart(r.contentType, r.body))
                if (!part.data.isEmpty() && zip.isEmpty())
                    zip = part.data;
            QString error;
            // Runs before addPost(), so a rejected archive leaves no post behind.
            if (!store->keepZippedPictures(zip, &pictures, &error))
                return communityFailure(error);
        } else {
            return communityFailure(QStringLiteral("不支持的贴子类型"));
        }
        const QVariantMap post = store->addPost(r.sessionUserId, type, say, pictures, share, requestBase(r));
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("squareId"), post.value(QStringLiteral("squareId"))},
                                              {QStringLiteral("square"), post}});
    });
}
