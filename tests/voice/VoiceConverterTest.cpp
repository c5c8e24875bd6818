// WAV <-> AMR conversion of chat voices.
#include "voice/VoiceConverter.h"

#include "VoiceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

extern "C" {
#include <opencore-amrnb/interf_enc.h>
}

using namespace voicetest;

namespace {

// Builds an AMR file with one frame for each mode in the list. It calls the encoder directly
// instead of going through wavToAmr, so the decoding tests don't depend on the other direction and
// can mix modes within one file.
QByteArray amrOfFrames(const QList<Mode> &modes)
{
    // 0 turns discontinuous transmission off, so each block is encoded as speech in the mode asked
    // for.
    void *enc = Encoder_Interface_init(0);
    const QByteArray pcm = tone(160 * modes.size());
    QByteArray amr("#!AMR\n");
    // Roomy enough for the largest frame, 32 bytes in MR122.
    unsigned char frame[64];
    for (int i = 0; i < modes.size(); ++i) {
        // The cast comes before the addition, so 160 * i counts samples and not bytes: block 1
        // begins at byte 320. n is the length of this frame, header byte included, and varies with
        // the mode.
        const int n = Encoder_Interface_Encode(enc, modes[i], reinterpret_cast<const short *>(pcm.constData()) + 160 * i,
                                               frame, 0);
        amr.append(reinterpret_cast<const char *>(frame), n);
    }
    Encoder_Interface_exit(enc);
    return amr;
}

// Files written through path() are in the same folder that the converter's calls with a bare file
// name use; the tests rely on this when they write path("h.amr") or path("x.amr") and then convert
// by name alone.
class VoiceConverterTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return qmxPath(name); }
};

} // namespace

TEST_F(VoiceConverterTest, SixtySecondsGiveTheSizesOfTheStorageFormats)
{
    // 3000 blocks of 160 samples: 6 + 3000 x 32 bytes of AMR, decoded to 48 + 3000 x 320 bytes.
    ASSERT_TRUE(writeFile(path("a.wav"), wav(tone(60 * 8000))));
    // wavToAmr returns 0 for success and 1 for failure, and puts the result beside the input with
    // the extension changed.
    EXPECT_EQ(VoiceConverter::wavToAmr(path("a.wav")), 0);
    const QByteArray amr = readFile(path("a.amr"));
    // An assertion and not an expectation, because the loop below indexes up to the last frame and
    // would run past the end of a shorter file.
    ASSERT_EQ(amr.size(), 96006);
    EXPECT_TRUE(amr.startsWith("#!AMR\n"));
    // Every frame MR122 (mode 7), header byte 0x3C.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(quint8(amr[6 + 32 * i]), 0x3C) << "frame " << i;
    ASSERT_TRUE(VoiceConverter::amrToWav(path("a.amr"), path("b.wav")));
    EXPECT_EQ(QFileInfo(path("b.wav")).size(), 960048);
}

TEST_F(VoiceConverterTest, TheDecodedHeaderIsTheFortyEightByteLayout)
{
    ASSERT_TRUE(writeFile(path("h.wav"), wav(tone(160 * 7))));
    ASSERT_EQ(VoiceConverter::wavToAmr(path("h.wav")), 0);
    // This overload takes a name alone and returns 1 for success and 0 for failure, the reverse of
    // wavToAmr. It writes h.wav, so the input from above is replaced and the file read next is the
    // decoded one.
    ASSERT_EQ(VoiceConverter::amrToWav(QStringLiteral("h.amr")), 1);
    const QByteArray out = readFile(path("h.wav"));
    ASSERT_EQ(out.size(), 48 + 7 * 320);
    QByteArray expected("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 48 - 8 = 40 bytes of header plus 7 x 320
    // bytes of samples, 2280 in all.
    put32(expected, 40 + 320 * 7);
    expected.append("WAVEfmt ");
    // The format chunk is 20 bytes long instead of the 16 that plain PCM needs. That makes the
    // header 48 bytes and not 44, so samples must not be sought at offset 44.
    put32(expected, 20);
    // PCM, one channel, 8000 samples and 16000 bytes a second, 2 bytes for each sample, 16 bits.
    put16(expected, 1);
    put16(expected, 1);
    put32(expected, 8000);
    put32(expected, 16000);
    put16(expected, 2);
    put16(expected, 16);
    // The four extra bytes of the format chunk, all zero.
    put32(expected, 0);
    expected.append("data");
    put32(expected, 320 * 7);
    // Compared as hex text so that a mismatch prints readable bytes.
    EXPECT_EQ(out.left(48).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    // The decoded sound is the tone again, not silence.
    EXPECT_GT(platform::audiofile::averagePowerDb(out.mid(48 + 320), 1, 0), -30.0f);
}

TEST_F(VoiceConverterTest, ChunksBeforeTheSamplesChangeNothing)
{
    const QByteArray pcm = tone(8000);
    ASSERT_TRUE(writeFile(path("plain.wav"), wav(pcm)));
    // The length 17 is given because the text contains zero bytes, where a plain C string would
    // end. It is also odd, like the 3-byte chunk in the next file, and RIFF calls for a pad byte
    // after such a chunk.
    ASSERT_TRUE(writeFile(path("list.wav"), wav(pcm, 8000, 1, 16, 16, {{"LIST", QByteArray("INFOISFT\x05\0\0\0qmx\0\0", 17)}})));
    ASSERT_TRUE(writeFile(path("odd.wav"), wav(pcm, 8000, 1, 16, 20, {{"junk", QByteArray(3, 'x')}, {"FLLR", QByteArray(4000, '\0')}})));
    for (const char *name : {"plain.wav", "list.wav", "odd.wav"})
        ASSERT_EQ(VoiceConverter::wavToAmr(path(name)), 0) << name;
    const QByteArray plain = readFile(path("plain.amr"));
    // 8000 samples are 50 blocks of 160, each giving a 32-byte frame after the 6-byte magic.
    EXPECT_EQ(plain.size(), 6 + 50 * 32);
    EXPECT_EQ(readFile(path("list.amr")), plain);
    EXPECT_EQ(readFile(path("odd.amr")), plain);
}

TEST_F(VoiceConverterTest, WavFilesItCannotEncodeFailAndLeaveNoAmr)
{
    struct Case {
        const char *name;
        QByteArray data;
    };
    const QByteArray pcm = tone(1600);
    // Each entry has its own reason to fail: 159 samples are one short of a block, and two
    // channels, 11025 Hz or 8 bits don't suit the encoder. The last file ends in a chunk that
    // claims 0x7FFFFFFF bytes, so its length has to be checked against the file before it is
    // skipped.
    const Case cases[] = {
        {"short.wav", wav(tone(159))},
        {"nodata.wav", wav(pcm, 8000, 1, 16, 16, {{"LIST", QByteArray(40, 'a')}}, false)},
        {"stereo.wav", wav(tone(1600, 8000, 2), 8000, 2)},
        {"rate.wav", wav(pcm, 11025)},
        {"eight.wav", wav(QByteArray(1600, '\x80'), 8000, 1, 8)},
        {"garbage.wav", QByteArray(5000, 'z')},
        {"empty.wav", QByteArray()},
        {"bigchunk.wav", wav(pcm, 8000, 1, 16, 16, {{"LIST", QByteArray(10, 'a')}}, false) + QByteArray("LIST\xff\xff\xff\x7f", 8)},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(path(c.name), c.data));
        EXPECT_EQ(VoiceConverter::wavToAmr(path(c.name)), 1) << c.name;
        EXPECT_FALSE(QFileInfo::exists(VoiceConverter::withExtension(path(c.name), "amr"))) << c.name;
    }
    EXPECT_EQ(VoiceConverter::wavToAmr(path("missing.wav")), 1);
    // An output that cannot be created (a folder is in its place).
    ASSERT_TRUE(writeFile(path("blocked.wav"), wav(pcm)));
    // The input is good and a folder holds the output's name, so the failure can only come from
    // opening the output.
    ASSERT_TRUE(QDir().mkpath(path("blocked.amr")));
    EXPECT_EQ(VoiceConverter::wavToAmr(path("blocked.wav")), 1);
}

TEST_F(VoiceConverterTest, OnlyTheExtensionChanges)
{
    // A folder or name that happens to hold "wav" keeps it.
    ASSERT_TRUE(QDir().mkpath(path("wavs")));
    // Replacing the text "wav" throughout would also change the folder and the middle of the name,
    // and the file would end up elsewhere.
    const QString in = path("wavs/wave_wav.wav");
    ASSERT_TRUE(writeFile(in, wav(tone(320))));
    ASSERT_EQ(VoiceConverter::wavToAmr(in), 0);
    EXPECT_TRUE(QFileInfo::exists(path("wavs/wave_wav.amr")));
    EXPECT_EQ(VoiceConverter::withExtension("/x/amr.amr", "wav"), "/x/amr.wav");
    // Without an extension to replace, the new one is appended.
    EXPECT_EQ(VoiceConverter::withExtension("/x/noext", "wav"), "/x/noext.wav");
}

TEST_F(VoiceConverterTest, AmrFilesItCannotDecodeFailAndLeaveNoWav)
{
    const QByteArray good = amrOfFrames({MR122, MR122, MR122});
    struct Case {
        const char *name;
        QByteArray data;
    };
    // In the garbage case 0xFF has bit 7 set and so can't start a frame. The cutfirst case keeps
    // 20 of the first frame's 32 bytes. Neither holds a whole frame, and that counts as a failure
    // instead of giving a WAV with no sound.
    const Case cases[] = {
        {"nomagic.amr", good.mid(6)},
        {"wrongmagic.amr", "#!AMR-WB\n" + good.mid(6)},
        {"magiconly.amr", "#!AMR\n"},
        {"garbage.amr", "#!AMR\n" + QByteArray(300, '\xff')},
        {"cutfirst.amr", good.left(6 + 20)},
        {"html.amr", "<html><body>404</body></html>"},
        {"empty.amr", QByteArray()},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(path(c.name), c.data));
        // The cases share one output name, which works because none of them may leave a file
        // there.
        EXPECT_FALSE(VoiceConverter::amrToWav(path(c.name), path("out.wav"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(path("out.wav"))) << c.name;
        EXPECT_EQ(VoiceConverter::amrToWav(QString::fromLatin1(c.name)), 0) << c.name;
    }
    EXPECT_FALSE(VoiceConverter::amrToWav(path("missing.amr"), path("out.wav")));
    // A WAV that cannot be created: no folder there.
    ASSERT_TRUE(writeFile(path("good.amr"), good));
    // The missing folder isn't created on the way; the conversion just fails.
    EXPECT_FALSE(VoiceConverter::amrToWav(path("good.amr"), path("nofolder/out.wav")));
    EXPECT_FALSE(QFileInfo::exists(path("nofolder")));
}

TEST_F(VoiceConverterTest, ACutLastFrameIsLeftOutAndGarbageEndsTheWalk)
{
    const QByteArray good = amrOfFrames({MR122, MR122, MR122, MR122});
    // Four frames and the magic are 134 bytes. Without the last 5 the fourth frame has 27 of its
    // 32 bytes and is dropped, which leaves three.
    ASSERT_TRUE(writeFile(path("cut.amr"), good.left(good.size() - 5)));
    ASSERT_TRUE(VoiceConverter::amrToWav(path("cut.amr"), path("cut.wav")));
    EXPECT_EQ(QFileInfo(path("cut.wav")).size(), 48 + 3 * 320);
    // 0x81 has bits 7 and 0 set, so the walk stops at the first byte of the tail and keeps the
    // four frames before it.
    ASSERT_TRUE(writeFile(path("tail.amr"), good + QByteArray(50, '\x81')));
    ASSERT_TRUE(VoiceConverter::amrToWav(path("tail.amr"), path("tail.wav")));
    EXPECT_EQ(QFileInfo(path("tail.wav")).size(), 48 + 4 * 320);
}

TEST_F(VoiceConverterTest, EachFrameIsSizedByItsOwnHeader)
{
    // Frame sizes by mode: MR475 13 ... MR122 32, as the storage format has them.
    const QList<Mode> modes{MR475, MR515, MR59, MR67, MR74, MR795, MR102, MR122};
    const int sizes[] = {13, 14, 16, 18, 20, 21, 27, 32};
    const QByteArray mixed = amrOfFrames(modes);
    int expectedSize = 6;
    for (int s : sizes)
        expectedSize += s;
    ASSERT_EQ(mixed.size(), expectedSize);
    // Byte 6 is the first one after the magic, the header of the only frame in this file.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(VoiceConverter::amrFrameSize(quint8(amrOfFrames({modes[i]})[6])), sizes[i]);
    ASSERT_TRUE(writeFile(path("mixed.amr"), mixed));
    ASSERT_TRUE(VoiceConverter::amrToWav(path("mixed.amr"), path("mixed.wav")));
    // Whatever its size in the file, a frame decodes to 160 samples, 320 bytes.
    EXPECT_EQ(QFileInfo(path("mixed.wav")).size(), 48 + 8 * 320);
    // A file of one mode decodes frame by frame as before: the same bytes as each frame alone.
    const QByteArray single = amrOfFrames({MR67, MR67, MR67});
    ASSERT_TRUE(writeFile(path("single.amr"), single));
    ASSERT_TRUE(VoiceConverter::amrToWav(path("single.amr"), path("single.wav")));
    EXPECT_EQ(QFileInfo(path("single.wav")).size(), 48 + 3 * 320);
}

TEST_F(VoiceConverterTest, AHeaderByteWithTheFrameOrAPaddingBitSetIsNoFrame)
{
    // Bit 7 is F (always 0 in a stored frame), bits 0 and 1 are padding; the mode sits in bits 3-6.
    const struct {
        unsigned char toc;
        int size;
    } cases[] = {
        {0x3C, 32}, {0x04, 13}, {0x44, 6},  {0x7C, 1},  // MR122, MR475, SID, no data (each with Q set)
        {0x01, 0},  {0x02, 0},  {0x03, 0},  {0x80, 0},  // padding or F bits alone
        {0x3D, 0},  {0x3E, 0},  {0xBC, 0},  {0x05, 0},  // a good header with one of them set
        {0x4C, 0},  {0x54, 0},                          // modes AMR-NB files do not use
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceConverter::amrFrameSize(c.toc), c.size) << std::hex << int(c.toc);
    // In a file the walk ends at such a byte: the frames before it are decoded.
    QByteArray amr = amrOfFrames({MR122, MR122, MR122});
    ASSERT_EQ(quint8(amr[6 + 2 * 32]), 0x3C);
    // Sets just one padding bit in the third frame's header, at 6 + 2 x 32 = 70. The rest of the
    // frame is intact, yet only the two frames before it are decoded.
    amr[6 + 2 * 32] = char(0x3D);
    ASSERT_TRUE(writeFile(path("padded.amr"), amr));
    ASSERT_TRUE(VoiceConverter::amrToWav(path("padded.amr"), path("padded.wav")));
    EXPECT_EQ(QFileInfo(path("padded.wav")).size(), 48 + 2 * 320);
}

TEST_F(VoiceConverterTest, FileNamesStayInTheFolder)
{
    const QByteArray amr = amrOfFrames({MR122});
    ASSERT_TRUE(writeFile(path("x.amr"), amr));
    EXPECT_EQ(VoiceConverter::amrToWav(QStringLiteral("x.amr")), 1);
    EXPECT_TRUE(QFileInfo::exists(path("x.wav")));
    EXPECT_TRUE(VoiceConverter::isFileExistWithFileName("x.wav"));
    // A name that reaches out of the folder is reduced to a safe name inside it.
    const QString outside = VoiceConverter::getFilePath("../escape.amr");
    EXPECT_EQ(QFileInfo(outside).absolutePath(), QFileInfo(path("x")).absolutePath());
    // x.amr exists and has just been converted by name, so a result of 0 also shows that the
    // reduced name is not simply "x.amr".
    EXPECT_EQ(VoiceConverter::amrToWav(QStringLiteral("../x.amr")), 0);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path("x")).absolutePath() + "/../x.wav"));
}
