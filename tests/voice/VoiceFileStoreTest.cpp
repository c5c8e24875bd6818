// The stand-in's voice file store: what it serves, what it refuses, what it keeps.
#include "platform/AudioFile.h"
#include "server/StandinServer.h"
#include "server/VoiceFileStore.h"

#include <gtest/gtest.h>

namespace {

// Builds a download request in the form the server sees after parsing. The route appears twice, as
// the operation and as the name of the query field whose value is the file name.
StandinRequest download(const QString &route, const QString &name)
{
    StandinRequest r;
    r.httpMethod = "GET";
    r.path = QStringLiteral("/");
    r.basePath = QStringLiteral("/");
    r.operation = route;
    r.queryFields = {{route, name}};
    return r;
}

class VoiceFileStoreTest : public ::testing::Test {
protected:
    // Each test gets a new server and store. The store is shared with the server's handlers, so
    // what a test puts into m_store is what dispatch then serves, with no network in between.
    void SetUp() override
    {
        m_store = std::make_shared<VoiceFileStore>();
        installVoiceFileStore(m_server, m_store);
    }
    StandinServer m_server;
    std::shared_ptr<VoiceFileStore> m_store;
};

} // namespace

TEST_F(VoiceFileStoreTest, TheSeededVoicesAreRealSoundOfTheirLength)
{
    const auto short3 = platform::audiofile::decodeMp3(m_store->file(VoiceFileStore::Mp3Short));
    const auto long25 = platform::audiofile::decodeMp3(m_store->file(VoiceFileStore::Mp3Long));
    // Both results are dereferenced next, so a voice that can't be decoded has to end the test
    // here.
    ASSERT_TRUE(short3 && long25);
    // MP3 sound comes in whole frames, so the length is close to the nominal one and not exact.
    EXPECT_NEAR(short3->duration(), 3.0, 0.06);
    EXPECT_NEAR(long25->duration(), 25.0, 0.06);
    // At most 16 kbit/s.
    EXPECT_LE(m_store->file(VoiceFileStore::Mp3Long).size(), 25 * 2000 + 1000);
    const QByteArray amr = m_store->file(VoiceFileStore::AmrShort);
    EXPECT_TRUE(amr.startsWith("#!AMR\n"));
    EXPECT_EQ(amr.size(), 6 + 250 * 32); // 5 s of 20 ms frames
}

TEST_F(VoiceFileStoreTest, EveryRouteServesTheStoredFileWithItsType)
{
    // The seeded voices include no picture, so the last route gets one here; its content is
    // arbitrary, as it is only compared byte for byte.
    m_store->put("pic.jpg", "JPEGDATA");
    struct Case {
        QString route;
        QString name;
        QByteArray type;
    };
    const Case cases[] = {{"getChatFile", VoiceFileStore::AmrShort, "audio/amr"},
                          {"getTalkFile", VoiceFileStore::Mp3Long, "audio/mpeg"},
                          {"getVoice", VoiceFileStore::Mp3Short, "audio/mpeg"},
                          {"getVoteFile", "pic.jpg", "image/jpeg"}};
    for (const Case &c : cases) {
        const StandinReply reply = m_server.dispatch(download(c.route, c.name));
        EXPECT_EQ(reply.status, 200) << c.route.toStdString();
        EXPECT_EQ(reply.contentType, c.type) << c.route.toStdString();
        EXPECT_EQ(reply.body, m_store->file(c.name)) << c.route.toStdString();
        EXPECT_EQ(reply.delayMs, VoiceFileStore::kDefaultDelayMs);
    }
    // The delay is set per route: getChatFile now answers at once, while getTalkFile keeps the
    // default.
    m_store->setDelay("getChatFile", 0);
    EXPECT_EQ(m_server.dispatch(download("getChatFile", VoiceFileStore::AmrShort)).delayMs, 0);
    EXPECT_EQ(m_server.dispatch(download("getTalkFile", VoiceFileStore::Mp3Long)).delayMs, VoiceFileStore::kDefaultDelayMs);
}

// A file made on first ask is known by name from the start, made once, served like any other,
// and a put of the same name replaces it unmade.
TEST_F(VoiceFileStoreTest, AMadeFileIsMadeOnceOnFirstAsk)
{
    int made = 0;
    m_store->putMade("drawn.png", [&made] {
        ++made;
        return QByteArray("PNGDATA");
    });
    EXPECT_TRUE(m_store->contains("drawn.png"));
    // Asking whether the name exists must not run the maker.
    EXPECT_EQ(made, 0);
    const StandinReply reply = m_server.dispatch(download("getChatFile", "drawn.png"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QByteArray("PNGDATA"));
    EXPECT_EQ(m_store->file("drawn.png"), QByteArray("PNGDATA"));
    // The download and the direct read both needed the content, yet the maker ran once: the first
    // result is kept.
    EXPECT_EQ(made, 1);

    m_store->putMade("replaced.png", [&made] {
        ++made;
        return QByteArray("OLD");
    });
    m_store->put("replaced.png", "NEW");
    EXPECT_EQ(m_store->file("replaced.png"), QByteArray("NEW"));
    // Still 1 from the first half, so the second maker was never run.
    EXPECT_EQ(made, 1);
}

TEST_F(VoiceFileStoreTest, UnknownNamesAre404AndPathsAre400)
{
    struct Case {
        QString name;
        int status;
    };
    // The form of the name is judged before the lookup. Two dots anywhere, a slash or backslash,
    // an empty name or 300 characters give 400, even for "x..amr", which contains no separator. A
    // blank is allowed, so that name is looked up and gives 404.
    const Case cases[] = {{"nothing.amr", 404}, {"../x", 400},       {"a/b.amr", 400}, {"a\\b.amr", 400},
                          {"..", 400},          {"x..amr", 400},     {"", 400},        {QString(300, 'a'), 400},
                          {"with blank.amr", 404}};
    for (const Case &c : cases) {
        const StandinReply reply = m_server.dispatch(download("getChatFile", c.name));
        EXPECT_EQ(reply.status, c.status) << c.name.toStdString();
        // Both kinds of refusal have the same body, so only the status tells them apart.
        EXPECT_EQ(reply.body, QByteArray(R"({"success":false})")) << c.name.toStdString();
    }
}

TEST_F(VoiceFileStoreTest, UploadsAreKeptUnderTheirNames)
{
    StandinRequest chat;
    chat.httpMethod = "POST";
    chat.path = QStringLiteral("/qmx/chat/chatsend.do");
    chat.basePath = QStringLiteral("/qmx/");
    chat.operation = QStringLiteral("chat/chatsend");
    chat.servlet = chat.operation;
    chat.queryFields = {{"isFile", "1"}, {"type", "voice"}};
    // The chat upload's name carries an extra .bm, which is removed before storing: the file is
    // found as x_1_2.amr.
    chat.parts = {{"x_1_2.amr.bm", "x_1_2.amr.bm", "application/octet-stream", "#!AMR\nabc"}};
    EXPECT_EQ(m_server.dispatch(chat).status, 200);
    EXPECT_EQ(m_store->file("x_1_2.amr"), QByteArray("#!AMR\nabc"));
    // A name that would leave the store is not kept; nothing to keep is a failure.
    chat.parts = {{"../evil.amr.bm", "../evil.amr.bm", "application/octet-stream", "bad"}};
    const StandinReply refused = m_server.dispatch(chat);
    // The refusal is read from the body, which is where the success flag stands.
    EXPECT_TRUE(refused.body.contains("\"success\":false"));
    EXPECT_FALSE(m_store->contains("../evil.amr"));
    // A voice comment's file.
    StandinRequest comment;
    comment.path = QStringLiteral("/qmxcom/component/comment.do");
    comment.basePath = QStringLiteral("/qmx/");
    comment.operation = QStringLiteral("addComment");
    // This name has no .bm and is kept as it is.
    comment.parts = {{"c_1.mp3", "c_1.mp3", "application/octet-stream", "ID3mp3"}};
    EXPECT_EQ(m_server.dispatch(comment).status, 200);
    // Fetched through a download route, which shows that uploads and downloads share one store.
    EXPECT_EQ(m_server.dispatch(download("getTalkFile", "c_1.mp3")).body, QByteArray("ID3mp3"));
}
