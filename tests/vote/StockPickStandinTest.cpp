#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "StandinRequest.h"
#include "StockPickStandin.h"
#include "VoiceFileStore.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The default user of the page() and all() helpers, and the one whose votes, invitations and
// friends the tests examine.
const QString StoreUser = StockPickStandin::FirstDemoUser;

class StockPickStoreTest : public ::testing::Test {
protected:
    // The order counts: the friends are added to the account store after the demo accounts they
    // link, and the tests hand both accounts and market to each store they build.
    void SetUp() override
    {
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        friend_index::addDemoFriends(*accounts);
        SimulatedMarket::Options options;
        options.seed = 11;
        // A fixed time keeps everything derived from the clock the same in each run; 02:00 UTC is
        // 10:00 in China, on a Wednesday.
        options.clock = [] { return QDateTime(QDate(2026, 3, 11), QTime(2, 0), QTimeZone::utc()); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
    }

    QVariantList page(StockPickStandin &store, const QString &type, int page = 1, const QString &user = StoreUser)
    {
        // A refused request has no "list" and so also gives an empty result; tests that care about
        // the difference look at "success" themselves.
        return store.answer("viewAll", {{"type", type}, {"page", QString::number(page)}}, user).value("list").toList();
    }

    QVariantList all(StockPickStandin &store, const QString &type, const QString &user = StoreUser)
    {
        QVariantList out;
        // Stops at the first empty page. The limit of nine pages ends the loop even if the store
        // kept returning rows.
        for (int p = 1; p < 10; ++p) {
            const QVariantList one = page(store, type, p, user);
            if (one.isEmpty())
                break;
            EXPECT_LE(one.size(), StockPickStandin::kPageSize);
            out += one;
        }
        return out;
    }

    QStringList twoStocks() const
    {
        QStringList codes;
        // Each pass overwrites the result, so the first two codes of the last seeded vote remain.
        // They serve as two different codes that the store is known to accept.
        for (const StockPickStandin::Vote &v : StockPickStandin(accounts, market).votes())
            codes = v.codes.mid(0, 2);
        return codes;
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
};

TEST_F(StockPickStoreTest, SeededVotesByTabForTheDemoAccount)
{
    StockPickStandin store(accounts, market);
    const QList<StockPickStandin::Vote> votes = store.votes();
    EXPECT_EQ(votes.size(), StockPickStandin::kSeededVotes);
    const QStringList friends = friend_index::friendsOf(*accounts, StoreUser);
    ASSERT_FALSE(friends.isEmpty());
    for (const StockPickStandin::Vote &v : votes) {
        EXPECT_GE(v.codes.size(), 2);
        EXPECT_LE(v.codes.size(), 10);
        // A set drops duplicates, so equal sizes mean that no stock stands twice in a vote.
        EXPECT_EQ(QSet<QString>(v.codes.cbegin(), v.codes.cend()).size(), v.codes.size());
        EXPECT_TRUE(QDateTime::fromString(v.pickTime, "yyyy-MM-dd HH:mm").isValid()) << v.pickTime.toStdString();
        EXPECT_FALSE(v.title.isEmpty());
        // The same limit of 16 characters that addRoraDuro enforces for raised votes.
        EXPECT_LE(v.title.size(), 16);
        for (const auto &pick : v.picks)
            EXPECT_TRUE(v.codes.contains(pick.fullcode));
    }

    const QVariantList fresh = all(store, "new");
    EXPECT_EQ(fresh.size(), votes.size());
    // Neighbours are compared as text, which gives the order of time because the format has a
    // fixed width and runs from year to minute. Equal times are allowed.
    for (int i = 1; i < fresh.size(); ++i)
        EXPECT_GE(fresh[i - 1].toMap().value("pickTime").toString(), fresh[i].toMap().value("pickTime").toString());
    const QVariantList hot = all(store, "hot");
    for (int i = 1; i < hot.size(); ++i)
        EXPECT_GE(hot[i - 1].toMap().value("pcount").toInt(), hot[i].toMap().value("pcount").toInt());

    const QVariantList mine = all(store, "my");
    EXPECT_GE(mine.size(), 3);
    for (const QVariant &v : mine) {
        EXPECT_EQ(v.toMap().value("createUid").toString(), StoreUser);
        // The creator counts as having taken part, with or without a pick of their own.
        EXPECT_EQ(v.toMap().value("ispart").toInt(), 1);
    }
    const QVariantList ofFriends = all(store, "friend");
    EXPECT_GE(ofFriends.size(), 2);
    for (const QVariant &v : ofFriends)
        EXPECT_TRUE(friends.contains(v.toMap().value("createUid").toString()));
    // Invited to some, voted in part of them.
    const QVariantList part = all(store, "part");
    int voted = 0, open = 0;
    for (const QVariant &v : part) {
        const int p = v.toMap().value("ispart").toInt();
        EXPECT_TRUE(p == 0 || p == 1);
        voted += p == 1;
        open += p == 0;
        // The single query and the list must agree, or a row's mark would differ from what the
        // vote itself reports.
        EXPECT_EQ(store.answer("isPart", {{"pickId", v.toMap().value("pickId").toString()}}, StoreUser).value("ispart").toInt(), p);
    }
    EXPECT_GT(voted, 0);
    EXPECT_GT(open, 0);
    // Named people and accounts, each with a name.
    for (const QVariant &v : fresh)
        EXPECT_FALSE(v.toMap().value("name").toString().isEmpty());

    // The same seed, the same votes.
    StockPickStandin again(accounts, market);
    // Compares complete rows in order, not just ids, so names, times and counts must repeat as
    // well.
    EXPECT_EQ(all(again, "new"), fresh);
}

// The voters of one stock in a seeded vote each give a reason of their own, so a stock's page of
// reasons reads as several people's words.
TEST_F(StockPickStoreTest, VotersOfOneStockGiveReasonsOfTheirOwn)
{
    StockPickStandin store(accounts, market);
    // Counts the stocks with more than one reason. If there were none, the comparison below could
    // never fail, so the test demands at least one at the end.
    int shared = 0;
    for (const StockPickStandin::Vote &v : store.votes()) {
        for (const QString &code : v.codes) {
            QStringList reasons;
            // Empty comments are left out, as two voters without a reason would otherwise look
            // like a repeated one.
            for (const auto &pick : v.picks)
                if (pick.fullcode == code && !pick.comment.isEmpty())
                    reasons << pick.comment;
            shared += reasons.size() > 1;
            EXPECT_EQ(QSet<QString>(reasons.cbegin(), reasons.cend()).size(), reasons.size())
                << v.pickId << " " << code.toStdString() << ": " << reasons.join(" | ").toStdString();
        }
    }
    EXPECT_GT(shared, 0);
}

TEST_F(StockPickStoreTest, RaisingChecksEveryPart)
{
    StockPickStandin store(accounts, market);
    const QStringList friends = friend_index::friendsOf(*accounts, StoreUser);
    const QStringList two = twoStocks();
    // The cases below index both codes, so the test stops here if a vote to borrow them from is
    // lacking.
    ASSERT_EQ(two.size(), 2);
    QStringList eleven;
    for (const StockListingEntry &e : market->listing()) {
        // All eleven codes come from the market's own listing, so the case is refused for their
        // number and not for an unknown code. The prefixes leave out entries such as the index
        // sh000001.
        if (eleven.size() < 11 && (e.fdm.startsWith("sh6") || e.fdm.startsWith("sz0")))
            eleven << e.fdm;
    }
    struct Case {
        const char *name;
        QString codes;
        QString title;
        QString invitees;
        bool ok;
    };
    // Each refused case breaks one rule and keeps the other fields valid: two to ten different
    // listed stocks, a title of 1 to 16 characters that is not blank, and invitees who are all
    // friends. The last case sits exactly on the title's limit.
    const QList<Case> cases = {
        {"one stock", two[0], "选哪只", friends[0], false},
        {"eleven stocks", eleven.join(","), "选哪只", friends[0], false},
        {"a stock twice", two[0] + "," + two[0], "选哪只", friends[0], false},
        {"a code not listed", two[0] + ",sh999999", "选哪只", friends[0], false},
        {"markup as a code", two[0] + ",<b>", "选哪只", friends[0], false},
        {"an empty title", two.join(","), "   ", friends[0], false},
        {"17 characters", two.join(","), QString(17, QChar(0x80A1)), friends[0], false},
        {"nobody invited", two.join(","), "选哪只", "", false},
        {"a stranger invited", two.join(","), "选哪只", "30001", false},
        {"16 characters and two friends", two.join(","), QString(16, QChar(0x80A1)), friends.mid(0, 2).join(","), true},
    };
    for (const Case &c : cases) {
        const QVariantMap reply = store.answer("addRoraDuro", {{"fullcodes", c.codes}, {"pickTitle", c.title}, {"partUids", c.invitees}, {"purview", "1"}}, StoreUser);
        EXPECT_EQ(reply.value("success").toBool(), c.ok) << c.name;
        // A refusal has to say why; the text is read under the key "mseeage", spelled exactly so.
        if (!c.ok) {
            EXPECT_FALSE(reply.value("mseeage").toString().isEmpty()) << c.name;
        }
    }
    // The new vote is the newest and the creator's; the invited see it to vote, others not.
    const QVariantMap top = page(store, "new").first().toMap();
    EXPECT_EQ(top.value("pickTitle").toString(), QString(16, QChar(0x80A1)));
    EXPECT_EQ(top.value("createUid").toString(), StoreUser);
    // Raising a vote casts none: the creator has ispart 1 below although nobody has picked a stock
    // yet.
    EXPECT_EQ(top.value("pcount").toInt(), 0);
    EXPECT_EQ(page(store, "my").first().toMap().value("pickId"), top.value("pickId"));
    const QString id = top.value("pickId").toString();
    // The three answers side by side: 0 for an invited user who has yet to vote, 1 for the
    // creator, 2 for a user who is neither.
    EXPECT_EQ(store.answer("isPart", {{"pickId", id}}, friends[0]).value("ispart").toInt(), 0);
    EXPECT_EQ(store.answer("isPart", {{"pickId", id}}, StoreUser).value("ispart").toInt(), 1);
    EXPECT_EQ(store.answer("isPart", {{"pickId", id}}, "10002").value("ispart").toInt(), 2);
    EXPECT_EQ(page(store, "part", 1, friends[0]).first().toMap().value("pickId"), top.value("pickId"));
    // Without a session nothing.
    EXPECT_FALSE(store.answer("viewAll", {{"type", "new"}, {"page", "1"}}, "").value("success").toBool());
    // A page that is not a number is refused rather than read as the first page.
    EXPECT_FALSE(store.answer("viewAll", {{"type", "new"}, {"page", "x"}}, StoreUser).value("success").toBool());
}

TEST_F(StockPickStoreTest, RaisedVotesSurviveARestartWithAFile)
{
    QTemporaryDir dir;
    // filePath() only puts the path together, so the "standin" folder does not exist yet and the
    // store has to create it.
    const QString path = dir.filePath("standin/stockpicks.json");
    const QStringList friends = friend_index::friendsOf(*accounts, StoreUser);
    const QStringList two = twoStocks();
    {
        // The inner block destroys this store before the next one opens the file, so the second
        // can know the vote only from what was written.
        StockPickStandin store(accounts, market, path);
        EXPECT_TRUE(store.answer("addRoraDuro", {{"fullcodes", two.join(",")}, {"pickTitle", "留存"}, {"partUids", friends[0]}}, StoreUser)
                        .value("success")
                        .toBool());
    }
    StockPickStandin store(accounts, market, path);
    // Exactly one more: the seeded votes must not be added a second time when the file is read.
    EXPECT_EQ(store.votes().size(), StockPickStandin::kSeededVotes + 1);
    EXPECT_EQ(page(store, "my").first().toMap().value("pickTitle").toString(), "留存");
}

} // namespace

namespace {

TEST_F(StockPickStoreTest, VotersStocksAndSending)
{
    StockPickStandin store(accounts, market);
    // A vote the demo account is invited to and has not voted in.
    const StockPickStandin::Vote *open = nullptr;
    // A copy that has to outlive the pointer taken into it below. It also keeps the state from
    // before the vote is sent, which the last check compares with.
    const QList<StockPickStandin::Vote> votes = store.votes();
    for (const StockPickStandin::Vote &v : votes) {
        // Takes the first vote that fits; the test on open keeps later ones from replacing it.
        if (!open && v.invitees.contains(StoreUser) && !v.picks.contains(StoreUser))
            open = &v;
    }
    ASSERT_TRUE(open);
    const QString id = QString::number(open->pickId);
    const QVariantMap did = store.answer("didVote", {{"pickId", id}, {"type", "all"}}, StoreUser);
    EXPECT_TRUE(did.value("success").toBool());
    EXPECT_EQ(did.value("pcount").toInt(), open->picks.size());
    EXPECT_EQ(did.value("stockNames").toString().split("、").size(), open->codes.size());
    // Only the first page of voters comes back, while pcount gives them all.
    EXPECT_EQ(did.value("fList").toList().size(), std::min<qsizetype>(open->picks.size(), StockPickStandin::kVoterPage));

    const QVariantList stocks = store.answer("viewDetailStock", {{"pickId", id}}, StoreUser).value("vList").toList();
    ASSERT_EQ(stocks.size(), open->codes.size());
    // A user has at most one pick in a vote, so the counts of the single stocks must add up to the
    // number of picks: nobody is lost or counted twice.
    int counted = 0;
    for (const QVariant &s : stocks) {
        const QVariantMap m = s.toMap();
        counted += m.value("stockCount").toInt();
        EXPECT_FALSE(m.value("stockname").toString().isEmpty());
        const QString names = m.value("names").toString();
        // Splitting an empty text gives one empty piece, so a stock without voters would count as
        // 1; it is therefore handled apart.
        EXPECT_EQ(m.value("namesCount").toInt(), names.isEmpty() ? 0 : names.split(",").size());
        const QVariantList voters =
            store.answer("getVoteStockPic", {{"pickId", id}, {"fullcode", m.value("fullcode").toString()}, {"page", ""}}, StoreUser)
                .value("fList")
                .toList();
        EXPECT_EQ(voters.size(), std::min(m.value("stockCount").toInt(), StockPickStandin::kVoterPage));
    }
    EXPECT_EQ(counted, open->picks.size());

    struct Case {
        const char *name;
        QString user;
        QString code;
        bool ok;
    };
    // The order matters: the two refused cases must leave the vote open for the invitee's pick,
    // and the last case then fails only because that pick exists. It names another stock, so
    // changing one's mind is refused too.
    const QList<Case> cases = {
        {"a stock not in the vote", StoreUser, "sh999999", false},
        {"not invited", "10002", open->codes.first(), false},
        {"the invitee's pick", StoreUser, open->codes.last(), true},
        {"a second vote", StoreUser, open->codes.first(), false},
    };
    for (const Case &c : cases) {
        const QVariantMap reply = store.answer("send", {{"pickId", id}, {"fullcode", c.code}, {"viewMsg", "<b>就它了</b>"}}, c.user);
        EXPECT_EQ(reply.value("success").toBool(), c.ok) << c.name;
    }
    EXPECT_EQ(store.answer("isPart", {{"pickId", id}}, StoreUser).value("ispart").toInt(), 1);
    // open still holds the picks from before, so exactly one of the four attempts was counted.
    EXPECT_EQ(store.answer("didVote", {{"pickId", id}}, StoreUser).value("pcount").toInt(), open->picks.size() + 1);
}

TEST_F(StockPickStoreTest, OneStocksCommentsSeededSentAndDeleted)
{
    StockPickStandin store(accounts, market);
    auto files = std::make_shared<VoiceFileStore>();
    // The store and the test share this file store, so the test can look up the recordings that
    // the voice links name.
    store.setFiles(files);
    // Voice links begin with this base. Its port 9 is set on the hand-made request further down as
    // well, so the links from both ways of calling match.
    const QString base = QStringLiteral("http://127.0.0.1:9");
    // The demo account's vote, on its stock with the most votes.
    StockPickStandin::Vote voted;
    QString code;
    int most = 0;
    for (const StockPickStandin::Vote &v : store.votes()) {
        if (!v.picks.contains(StoreUser))
            continue;
        for (const QString &c : v.codes) {
            int n = 0;
            for (const auto &p : v.picks)
                n += p.fullcode == c;
            // A strict comparison keeps the first stock on a tie: with counts 2, 3, 3 the second
            // one stays. The vote is copied, so it remains as it was before the comments sent
            // below.
            if (n > most) {
                most = n;
                voted = v;
                code = c;
            }
        }
    }
    ASSERT_GT(most, 0);
    const QString id = QString::number(voted.pickId);
    // Reads one page of the chosen stock's comments; id and code are captured by reference and
    // stay the same for the whole test.
    const auto view = [&](int page, const QString &user = StoreUser) {
        return store.answer("getVoteStockView", {{"pickId", id}, {"fullcode", code}, {"page", QString::number(page)}}, user, base);
    };

    // Seeded: each voter's reason first, then talk with a voice; pages of ten, oldest first.
    const QList<StockPickStandin::StockComment> seeded = store.commentsOf(voted.pickId, code);
    QStringList reasons;
    for (auto p = voted.picks.begin(); p != voted.picks.end(); ++p)
        if (p->fullcode == code && !p->comment.trimmed().isEmpty())
            reasons << p->comment;
    // At least two comments beyond the voters' reasons, which are the talk that follows them.
    ASSERT_GE(seeded.size(), reasons.size() + 2);
    for (int i = 0; i < reasons.size(); ++i)
        EXPECT_EQ(seeded.at(i).msg, reasons.at(i));
    QVariantList all;
    for (int page = 1; page < 10; ++page) {
        const QVariantMap reply = view(page);
        EXPECT_TRUE(reply.value("success").toBool());
        // stockCount is the number of votes for the stock, not of comments, so it stays the same
        // on each page and after each comment sent.
        EXPECT_EQ(reply.value("stockCount").toInt(), most);
        const QVariantList list = reply.value("vList").toList();
        EXPECT_LE(list.size(), StockPickStandin::kCommentPage);
        if (list.isEmpty())
            break;
        all += list;
    }
    // The pages put together must give the whole list: a comment lost or repeated at a page edge
    // shows here or in the comparison of ids below.
    ASSERT_EQ(all.size(), seeded.size());
    int voices = 0;
    for (int i = 0; i < all.size(); ++i) {
        const QVariantMap c = all.at(i).toMap();
        EXPECT_EQ(c.value("vid").toLongLong(), seeded.at(i).vid);
        EXPECT_EQ(c.value("stockCount").toInt(), most);
        EXPECT_FALSE(c.value("name").toString().isEmpty());
        const QDateTime at = QDateTime::fromString(c.value("sendTime").toString(), "yyyy-MM-dd HH:mm");
        EXPECT_TRUE(at.isValid()) << c.value("sendTime").toString().toStdString();
        if (i > 0) {
            EXPECT_GE(c.value("sendTime").toString(), all.at(i - 1).toMap().value("sendTime").toString());
        }
        const QString fUrl = c.value("fUrl").toString();
        // Text comments have an empty fUrl; the checks below are for voices only.
        if (fUrl.isEmpty())
            continue;
        ++voices;
        EXPECT_TRUE(c.value("msg").toString().startsWith("[语音]"));
        EXPECT_TRUE(fUrl.startsWith("[qmx_voice]=" + base + "/?getVoice=")) << fUrl.toStdString();
        // Cuts the file name out of the link: from "...getVoice=voice_7.mp3,60" the part after
        // "getVoice=" is "voice_7.mp3,60", and the part before the comma is "voice_7.mp3".
        const QString file = fUrl.section("getVoice=", 1).section(',', 0, 0);
        EXPECT_TRUE(files->contains(file)) << file.toStdString();
        // The number after the comma is the voice's length in seconds; the seeded ones last 3 or
        // 25.
        EXPECT_TRUE(fUrl.endsWith(",3") || fUrl.endsWith(",25")) << fUrl.toStdString();
    }
    EXPECT_GE(voices, 1);
    EXPECT_FALSE(store.answer("getVoteStockView", {{"pickId", id}, {"fullcode", "sh999999"}, {"page", "1"}}, StoreUser)
                     .value("success")
                     .toBool());

    // Sending text: a reply's prefix is not counted; the limit, blanks and outsiders are refused.
    const QString longest(140, QChar(0x4e2d));
    struct Send {
        const char *name;
        QString user;
        QString msg;
        bool ok;
    };
    // The limit is 140 characters without the prefix "回复@张三:". The first message has 6 + 140 = 146
    // and passes, the second has 141 and no prefix and fails, and the third is blank once its
    // prefix is taken off.
    const QList<Send> sends = {
        {"a reply of 140", StoreUser, "回复@张三:" + longest, true},
        {"141", StoreUser, longest + "a", false},
        {"blank", StoreUser, "回复@张三:  ", false},
        {"not in the vote", "99999", "好", false},
    };
    for (const Send &c : sends) {
        const QVariantMap reply =
            store.answer("sendMsg", {{"pickId", id}, {"fullcode", code}, {"msg", c.msg}, {"replyUid", "10002"}}, c.user, base);
        EXPECT_EQ(reply.value("success").toBool(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(reply.value("stockCount").toInt(), most);
            // The reply names the new comment's id, and a new comment goes to the end of the list.
            EXPECT_EQ(reply.value("vid").toLongLong(), store.commentsOf(voted.pickId, code).last().vid);
        }
    }
    // Still the accepted reply, since the three refused messages after it must not have stored
    // anything. Kept for the deletion below.
    const StockPickStandin::StockComment text = store.commentsOf(voted.pickId, code).last();
    EXPECT_EQ(text.msg, "回复@张三:" + longest);
    EXPECT_EQ(text.replyUid, "10002");

    // A voice: the ".bm" part kept in the file store, "[语音]" before the words, 1 to 60 seconds.
    StandinRequest r;
    r.port = 9;
    r.sessionUserId = StoreUser;
    r.queryFields = {{"method", "sendMsg"}, {"userId", StoreUser}, {"pickId", id}, {"fullcode", code}, {"replyUid", ""},
                     {"type", "voice"}, {"second", "75"}, {"msg", ""}};
    EXPECT_FALSE(store.answer("sendMsg", r).value("success").toBool()); // no file
    // The same request succeeds once it carries the file, so the refusal above was for the missing
    // part alone. The store drops the ".bm" from the name it keeps.
    r.parts = {StandinPart{"voice_7.mp3.bm", "voice_7.mp3.bm", "application/octet-stream", QByteArray("ID3 voice")}};
    ASSERT_TRUE(store.answer("sendMsg", r).value("success").toBool());
    EXPECT_EQ(files->file("voice_7.mp3"), QByteArray("ID3 voice"));
    const StockPickStandin::StockComment voice = store.commentsOf(voted.pickId, code).last();
    EXPECT_EQ(voice.msg, "[语音]");
    EXPECT_EQ(voice.seconds, 60);
    // The page that holds the newest comment, with ten to a page: 10 comments give 9 / 10 + 1 = 1,
    // and 11 give 10 / 10 + 1 = 2.
    const QVariantList last = view(int((store.commentsOf(voted.pickId, code).size() - 1) / 10) + 1).value("vList").toList();
    EXPECT_EQ(last.last().toMap().value("fUrl").toString(), "[qmx_voice]=" + base + "/?getVoice=voice_7.mp3,60");

    // Deleting: another's comment is refused, one's own goes once.
    const StockPickStandin::StockComment others = *std::find_if(seeded.begin(), seeded.end(), [](const auto &c) { return c.userId != StoreUser; });
    // Tried on a seeded comment by somebody else, so that only the owner rule can refuse it.
    EXPECT_FALSE(store.answer("deleteVoteStockView", {{"vid", QString::number(others.vid)}}, StoreUser).value("success").toBool());
    const QVariantMap gone = store.answer("deleteVoteStockView", {{"vid", QString::number(text.vid)}}, StoreUser);
    EXPECT_TRUE(gone.value("success").toBool());
    EXPECT_EQ(gone.value("vid").toLongLong(), text.vid);
    // The id is gone after the first deletion, so asking again is refused and does not report
    // success twice.
    EXPECT_FALSE(store.answer("deleteVoteStockView", {{"vid", QString::number(text.vid)}}, StoreUser).value("success").toBool());
    for (const auto &c : store.commentsOf(voted.pickId, code))
        EXPECT_NE(c.vid, text.vid);

    // A vote's reason joins its stock's comments.
    for (const StockPickStandin::Vote &v : store.votes()) {
        // Looks for a vote this user may still vote in, as "send" is refused for outsiders and for
        // a second pick. One such vote is enough, hence the break at the end.
        if (!v.invitees.contains(StoreUser) || v.picks.contains(StoreUser))
            continue;
        // Read before sending, so the check below can demand exactly one more comment, placed last
        // and owned by the voter.
        const qsizetype before = store.commentsOf(v.pickId, v.codes.first()).size();
        ASSERT_TRUE(store.answer("send", {{"pickId", QString::number(v.pickId)}, {"fullcode", v.codes.first()}, {"viewMsg", "就它了"}},
                                 StoreUser)
                        .value("success")
                        .toBool());
        const auto after = store.commentsOf(v.pickId, v.codes.first());
        ASSERT_EQ(after.size(), before + 1);
        EXPECT_EQ(after.last().msg, "就它了");
        EXPECT_EQ(after.last().userId, StoreUser);
        break;
    }
}

} // namespace
