// The input bar as a user sees it on a 320 x 568 screen: at rest, over the keyboard, with the face
// picker, with the voice panel in its first three states, with two matches and with quick phrases.
#include "InputBarFixture.h"

#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/InputPalette.h"
#include "platform/TableView.h"
#include "support/SignIn.h"
#include "voice/QMXRecordView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace inputbartest;

namespace {

// A comment list behind the bar, so that the pictures show the bar where it lives.
void fillScreen(QWidget *screen)
{
    auto *list = new QLabel(screen);
    list->setGeometry(0, 0, 320, 568);
    list->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    list->setMargin(12);
    list->setWordWrap(true);
    list->setText(QString::fromUtf8("<p><b>小明</b>：今天大盘怎么看？</p><p><b>老王</b>：缩量震荡，等方向。</p>"
                                    "<p><b>阿强</b>：$浦发银行(SH600000)$ 还能拿吗？</p>"));
    list->setStyleSheet(QStringLiteral("background:white;color:#333;font-size:14px;"));
    // The list is added after the bar and would lie on top of it, so it is moved to the back. It
    // also needs its own show(), as a child added to a visible parent stays hidden.
    list->lower();
    list->show();
}

// Waits for animations and a moment longer for painting, then reads the picture back from the
// file. A picture that was not written comes back as a null image, which the size check in the
// first test catches.
QImage shot(BarScreen &s, const QString &name)
{
    s.settle();
    qmxtest::wait(30);
    const QString path = qmxtest::screenshot(s.screen.get(), name);
    return QImage(path);
}

} // namespace

TEST(InputBarScreens, AtRestOverTheKeyboardAndWithFaces)
{
    BarScreen s;
    fillScreen(s.screen.get());
    s.bar->textView()->setPlaceHolder(QString::fromUtf8("说点什么..."));
    const QImage rest = shot(s, "inputbar_rest");
    // One pixel per point, which the pixel checks below rely on when they use screen positions.
    ASSERT_EQ(rest.size(), QSize(320, 568));
    EXPECT_EQ(s.bar->geometry(), QRect(0, 520, 320, 48));

    s.bar->showOrHideFaceView(false);
    s.type(QString::fromUtf8("看多"));
    const QImage risen = shot(s, "inputbar_keyboard");
    // The keyboard is 216 high and the bar sits right on it, at y 304.
    EXPECT_EQ(s.bar->y(), 568 - 216 - 48);
    // The keyboard's tray fills the bottom 216 points.
    EXPECT_EQ(risen.pixelColor(1, 568 - 216 + 1), ui::colors::softKeyboardBackground);
    // The same point at rest must have another colour, or the check above would also pass without
    // a keyboard.
    EXPECT_NE(rest.pixelColor(1, 568 - 216 + 1), ui::colors::softKeyboardBackground);

    s.bar->btnAddFaceAction();
    const QImage faces = shot(s, "inputbar_faces");
    // The face picker is a panel of the shared keyboard, so it takes the place of the keys and is
    // not a second view above them.
    EXPECT_EQ(ui::SoftKeyboard::shared().currentPanel(), s.bar->allFaceView());
    EXPECT_TRUE(s.bar->allFaceView()->isVisible());
}

TEST(InputBarScreens, TheVoicePanelInItsStates)
{
    qmxtest::signIn(QStringLiteral("1024"));
    // install hands back the factory it replaces, which is kept for the end of the test. Each tick
    // of the fake recorder stands for 0.2 seconds.
    auto previousRecorder = platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setTickSeconds(0.2); });
    auto previousPlayer = platform::TestAudioPlayer::install();
    {
        // The inner block ends the life of the bar and its recorder panel before the earlier
        // factories are put back.
        BarScreen s;
        fillScreen(s.screen.get());
        s.bar->btnRecordAction();
        QMXRecordView *panel = s.bar->recordView();
        // From here the test alone moves the clock, so the time shown does not depend on how fast
        // the machine is.
        panel->setManualTicks(true);
        shot(s, "inputbar_voice_0");
        EXPECT_EQ(panel->lbShowText()->text(), QMXRecordView::HintIdle);

        panel->recordDownAction();
        // 40 ticks of 0.2 seconds are 8 seconds, which come back below as "8''" on the panel and
        // as a length of 8 in the send.
        for (int i = 0; i < 40; ++i)
            panel->recordLengthCount();
        // A fixed level, so that the meter looks the same in every picture.
        panel->updateMetersByAvgPower(-30);
        shot(s, "inputbar_voice_1");
        EXPECT_EQ(panel->lbShowText()->text(), QMXRecordView::HintRecording);

        panel->longPressEnded();
        // The MP3 is made after the finger is lifted, and send stays off until it is there;
        // pressing earlier would test nothing.
        ASSERT_TRUE(qmxtest::waitFor([&] { return s.bar->isSendEnabled(); }, 8000)) << "the MP3 enables send";
        shot(s, "inputbar_voice_2");
        EXPECT_EQ(panel->lbShowTime()->text(), "8''");
        s.bar->btnSendMsgAction();
        ASSERT_EQ(s.sent.size(), 1);
        EXPECT_TRUE(s.sent[0].isVoice);
        EXPECT_EQ(s.sent[0].text, panel->fileName() + ".mp3");
        EXPECT_EQ(s.sent[0].length, 8u);
        s.bar->hideFaceViewAndKeyboard();
    }
    platform::AudioRecorder::setFactory(std::move(previousRecorder));
    platform::AudioPlayer::setFactory(std::move(previousPlayer));
}

TEST(InputBarScreens, TwoMatchesAndTheQuickPhrases)
{
    {
        // Each half has a screen of its own, and the first is gone before the second is built, so
        // neither text nor panels carry over.
        BarScreen s;
        fillScreen(s.screen.get());
        s.bar->setMonitorInputStock(true);
        s.bar->showOrHideFaceView(false);
        // The words are set in one go and only the digits are typed, so the match has to be found
        // behind other text, from keys that arrive one by one.
        s.bar->textView()->setText(QString::fromUtf8("看看"));
        s.type("60");
        shot(s, "inputbar_matches");
        // The table is two rows high, although four codes in matchRows begin with 60.
        EXPECT_EQ(s.bar->tvStock()->height(), 2 * SendMsgAndFaceView::kStockRowHeight);
        EXPECT_TRUE(s.bar->tvStock()->isVisible());
    }
    {
        BarScreen s;
        fillScreen(s.screen.get());
        // The type is chosen before the bar rises, so the phrases are there when it comes up.
        s.bar->setInputType(2);
        s.bar->showOrHideFaceView(false);
        shot(s, "inputbar_quick_phrases_2");
        EXPECT_TRUE(s.bar->defaultInputItemView()->isVisible());
        EXPECT_EQ(s.bar->btnFirstItem()->text(), QString::fromUtf8("为什么突然删了这股票？"));
    }
}
