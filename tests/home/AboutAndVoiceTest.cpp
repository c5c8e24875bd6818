// The about screen, the verified-user application and the voice assistant: their texts, the update
// link, the chats with the secretary against the stand-in, and a spoken conversation on the test
// speech service.
#include "SettingsFixture.h"

#include "core/QMXAppInfo.h"
#include "home/HomeClientInfo.h"
#include "home/SecretaryChat.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/NavigationController.h"
#include "platform/Speech.h"
#include "platform/StandinSpeech.h"
#include "platform/Toast.h"
#include "platform/AlertView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using home_test::SettingsFixture;

// Builds a reply in the shape the chat code reads: the topic sits under "ChatMytopic" beside the
// success flag. The topic goes in unchanged, so a case can put a null, a list or a plain text
// where an object belongs.
QVariantMap topicReply(const QVariant &topic)
{
    return {{"success", true}, {"ChatMytopic", topic}};
}

TEST(SecretaryChat, ReadsTheTopicOnlyFromAnObject)
{
    struct Case {
        const char *name;
        QVariant reply;
        QString id;
    };
    // The number 4711 comes out as the text "4711". The list wraps an object that does hold an id
    // 9, and the text is itself 9: neither may yield 9, because the id is taken only from a topic
    // that is itself an object.
    const Case cases[] = {
        {"an object with an id", topicReply(QVariantMap{{"chatTopicId", 4711}, {"title", "小秘书"}}), "4711"},
        {"missing", QVariantMap{{"success", true}}, ""},
        {"null", topicReply(QVariant::fromValue(nullptr)), ""},
        {"a list", topicReply(QVariantList{QVariantMap{{"chatTopicId", "9"}}}), ""},
        {"a text", topicReply("9"), ""},
        {"no id", topicReply(QVariantMap{{"title", "x"}}), ""},
        {"reply no object", QVariantList{}, ""},
    };
    // A wrong row does not end the loop; the case's name in the message tells which reply was
    // misread.
    for (const Case &c : cases)
        EXPECT_EQ(secretarychat::topicId(c.reply), c.id) << c.name;
}

class AboutAndVoiceTest : public SettingsFixture {
protected:
    // Without a toast on the navigation this gives an empty text, so a comparison fails instead of
    // reading through a null pointer. The delegate itself must exist: after a reset, open a screen
    // first.
    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(m_delegate->navigation());
        return toast ? toast->text() : QString();
    }
    // The chat actions leave the topic's id and title in the shared cache under "ChatDict".
    // Reading them there checks the chosen topic without looking into the chat screen.
    QString chatValue(const char *key) const
    {
        return QMXCache::shareQMXCache().getValueFromModelDictionary("ChatDict", key).toString();
    }
};

// Runs the page twice, first with no update known, then with a home screen that holds one. The
// delegate is dropped in between, so the second home screen asks for its client info afresh and
// gets the canned reply.
TEST_F(AboutAndVoiceTest, TheAboutTextsWithAndWithoutAnUpdate)
{
    // No update record: the installed version, no button.
    auto *about = openOverHome<AboutUsViewController>("AboutUsViewController");
    ASSERT_TRUE(about);
    EXPECT_FALSE(about->updateRecord());
    EXPECT_EQ(about->versionLabel()->text(), "当前版本  " + QCoreApplication::applicationVersion());
    EXPECT_TRUE(about->updateButton()->isHidden());
    EXPECT_FALSE(about->isBlinking());
    about->goBackWithAnimated(false);
    // From here the old page pointer must not be used until it is set again from the new
    // navigation stack.
    m_delegate.reset();

    // The home screen holds an update: "发现新版本", the button blinks, "升级" opens only web links.
    standin().setReply("getClientInfo",
                       QVariantMap{{"success", true},
                                   {"app", QVariantMap{{"downloadUrl", "https://dl.example.org/qmx"},
                                                       {"jailBrokenUrl", "https://jb.example.org/qmx"},
                                                       {"versionNum", 30}, {"pview", "1"}}}});
    HomeViewController *home = openHome(true);
    ASSERT_TRUE(home);
    // The client info arrives after the home screen has opened. The about page is opened only once
    // the record is there, since the checks below expect the page to have it.
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->appInfo() != nullptr; }, 10000));
    // An alert may or may not be up at this moment. If one is, it is put away without animation
    // before the next page is opened.
    if (ui::AlertView *alert = home->clientInfo()->currentAlert())
        alert->dismissWithClickedButtonIndex(0, false);
    home->pageToViewControllerForName("AboutUsViewController", false);
    about = qobject_cast<AboutUsViewController *>(m_delegate->navigation()->topViewController());
    ASSERT_TRUE(about);
    ASSERT_TRUE(qmxtest::waitFor([&] { return about->isVisible(); }));
    ASSERT_TRUE(about->updateRecord());
    EXPECT_EQ(about->versionLabel()->text(), "发现新版本");
    EXPECT_EQ(about->secondLabel()->text(), "点击更新");
    EXPECT_FALSE(about->updateButton()->isHidden());
    EXPECT_EQ(about->updateView()->palette().color(QPalette::Window), QColor(178, 161, 143));
    EXPECT_TRUE(about->isBlinking());
    // The ticks are made by hand rather than waited for: the first dims the button, the second
    // brings it back to full. The event loop does not run between them, so the two states can be
    // checked one after the other.
    about->blink();
    EXPECT_DOUBLE_EQ(ui::alpha(about->updateButton()), AboutUsViewController::kDimAlpha);
    about->blink();
    EXPECT_DOUBLE_EQ(ui::alpha(about->updateButton()), 1.0);
    qmxtest::screenshot(m_delegate->window(), "about_update");

    // The record holds two addresses on different hosts, so the check below also shows which one
    // is opened: the "downloadUrl".
    about->updateAction();
    ASSERT_EQ(m_opener->opened().size(), 1);
    EXPECT_EQ(m_opener->opened().first(), QUrl("https://dl.example.org/qmx"));

    // Closed, the screen stops blinking; a tick that comes late animates nothing.
    QPointer<AboutUsViewController> closed(about);
    about->goBackWithAnimated(false);
    EXPECT_FALSE(about->isBlinking());
    qmxtest::wait(50);
    // The page may have been deleted during the wait, and the guarded pointer is null then. Only a
    // page that still lives can get the late tick.
    if (closed) {
        closed->blink();
        EXPECT_FALSE(closed->isBlinking());
    }
}

// The second address in the record is a proper web link. That nothing is opened therefore also
// shows that the page does not fall back on it when the first is refused.
TEST_F(AboutAndVoiceTest, AnUpdateLinkThatIsNoWebAddressOpensNothing)
{
    for (const char *link : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(link);
        // Each round starts without a delegate, and the reply is set before the home screen opens,
        // because that screen asks for it on its way up.
        m_delegate.reset();
        standin().setReply("getClientInfo", QVariantMap{{"success", true},
                                                        {"app", QVariantMap{{"downloadUrl", link},
                                                                            {"jailBrokenUrl", "https://jb.example.org/"},
                                                                            {"pview", "1"}}}});
        HomeViewController *home = openHome(true);
        ASSERT_TRUE(home);
        // Without this wait the check at the end could pass for the wrong reason: a page without a
        // record would have no link to open at all.
        ASSERT_TRUE(qmxtest::waitFor([&] { return home->appInfo() != nullptr; }, 10000));
        home->pageToViewControllerForName("AboutUsViewController", false);
        auto *about = qobject_cast<AboutUsViewController *>(m_delegate->navigation()->topViewController());
        ASSERT_TRUE(about);
        about->updateAction();
        EXPECT_TRUE(m_opener->opened().isEmpty());
    }
}

// Follows one request through its whole life: started, locked against a second one, answered, and
// free again. Then it goes through replies that must not open a chat, checking each time that the
// lock is given back.
TEST_F(AboutAndVoiceTest, BothChatsReachTheChatScreenWithTheSecretary)
{
    // The one-to-one chat with the secretary ("add"), one request at a time.
    standin().setReply("add", topicReply(QVariantMap{{"chatTopicId", "5150"}, {"title", "小秘书"}, {"createTime", "20260313080000"}}),
                       200, 300);
    auto *about = openOverHome<AboutUsViewController>("AboutUsViewController");
    ASSERT_TRUE(about);
    about->chatAction();
    about->chatAction();
    // Both taps came before the event loop ran again, so the first request cannot have been
    // answered yet and the second tap met the lock.
    EXPECT_FALSE(about->isRequestFree());
    ASSERT_TRUE(qmxtest::waitFor([&] { return topClass() == "ChatViewController"; }, 10000));
    EXPECT_EQ(standin().requestCount("add"), 1) << "a second tap while the first runs sends nothing";
    const StandinRequest add = standin().lastRequest("add");
    EXPECT_EQ(add.field("userId"), m_userId);
    // The user's own id comes first, then a comma and 1: for a user 42 the field reads "42,1".
    EXPECT_EQ(add.field("userIds"), m_userId + ",1");
    EXPECT_EQ(chatValue("chatTopicTitle"), "小秘书");
    EXPECT_EQ(chatValue("chatTopicId"), "5150");
    EXPECT_TRUE(about->isRequestFree());

    // A reply without a topic opens nothing; a failure toasts "创建失败".
    static_cast<QMXBaseViewController *>(m_delegate->navigation()->topViewController())->goBackWithAnimated(false);
    // The depth is taken after the chat was popped, so it is the stack with the about page on top.
    // Any chat opened by mistake below would make it larger.
    const int depth = int(m_delegate->navigation()->viewControllers().size());
    // One reply has no topic key at all, the other has a list in its place.
    for (const QVariant &reply : {QVariant(QVariantMap{{"success", true}}), QVariant(topicReply(QVariantList{}))}) {
        standin().setReply("add", reply);
        about->chatAction();
        // The tap takes the lock before it returns, so this wait cannot end before the request has
        // started; it ends when the reply has been dealt with.
        ASSERT_TRUE(qmxtest::waitFor([&] { return about->isRequestFree(); }, 10000));
        EXPECT_EQ(m_delegate->navigation()->viewControllers().size(), depth);
    }
    standin().setReply("add", StandinReply::raw("down", "text/plain", 503));
    about->chatAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return about->isRequestFree(); }, 10000));
    EXPECT_EQ(toastText(), "创建失败");
    EXPECT_FALSE(about->isProgressLoging());
}

TEST_F(AboutAndVoiceTest, TheVerificationChatIsTheSameTopicEveryTime)
{
    auto *verify = openOverHome<UserAuthenticationVC>("UserAuthenticationVC");
    ASSERT_TRUE(verify);
    EXPECT_TRUE(platform::Bundle::hasImage(UserAuthenticationVC::Picture));
    const QRect picture = verify->pictureView()->geometry();
    // Equal margins on both sides: a picture 300 wide on a page of 320 must start at 10, as 2 * 10
    // + 300 = 320. The sum is exact, so an odd remainder would not pass.
    EXPECT_EQ(picture.left() * 2 + picture.width(), verify->width()) << "centred";
    // The scrolled content ends 20 below the picture, whatever the picture's height.
    EXPECT_EQ(verify->scrollView()->contentSize().height(), UserAuthenticationVC::kPictureTop + picture.height() + 20);
    qmxtest::screenshot(m_delegate->window(), "verification");

    verify->applyButton()->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return topClass() == "ChatViewController"; }, 10000));
    EXPECT_EQ(standin().lastRequest("addVipChat").field("userId"), m_userId);
    const QString first = chatValue("chatTopicId");
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(chatValue("chatTopicTitle"), "小秘书");

    // Applying again answers the same topic.
    QMXCache::shareQMXCache().removeParamFromModelDictionary("ChatDict", "chatTopicId");
    verify->applyAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("addVipChat") == 2; }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !verify->isProgressLoging(); }, 10000));
    EXPECT_EQ(chatValue("chatTopicId"), first);

    static_cast<QMXBaseViewController *>(m_delegate->navigation()->topViewController())->goBackWithAnimated(false);
    standin().setReply("addVipChat", StandinReply::raw("down", "text/plain", 503));
    verify->applyAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == "网速不给力，请检查网络！"; }, 10000));
    EXPECT_FALSE(verify->isProgressLoging());
}

// ---- the voice assistant -----------------------------------------------------------------

class VoiceAssistantTest : public AboutAndVoiceTest {
protected:
    // The test service has to be in place before the assistant page is opened. A failed assertion
    // in the base set-up only leaves that function, hence the check before going on. The raw
    // pointer is taken before the ownership moves to the services.
    void SetUp() override
    {
        AboutAndVoiceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        auto service = std::make_unique<platform::TestSpeech>();
        m_speech = service.get();
        platform::Services::setSpeech(std::move(service));
    }

    QASpeechSystemController *openAssistant()
    {
        return openOverHome<QASpeechSystemController>("QASpeechSystemController");
    }

    // Who speaks each row, "S" the secretary and "U" the user.
    static QString speakers(const QASpeechSystemController *qa)
    {
        // The letters stand in row order, so a greeting followed by a question reads "SU".
        // Whatever is not the user is written as "S".
        QString out;
        for (const auto &row : qa->conversation())
            out += row.speaker == QASpeechSystemController::Speaker::User ? QLatin1Char('U') : QLatin1Char('S');
        return out;
    }

    // Borrowed: platform::Services owns the service, and the pointer holds only as long as it
    // stays installed there.
    platform::TestSpeech *m_speech = nullptr;
};

// One full round: the key starts listening, the recognised text becomes a user row and a request,
// and the reply becomes a secretary row that is also spoken. The parameters are checked before the
// first tap, so they must be set by opening the page.
TEST_F(VoiceAssistantTest, AQuestionIsAnsweredShownAndSpoken)
{
    QASpeechSystemController *qa = openAssistant();
    ASSERT_TRUE(qa);
    EXPECT_EQ(speakers(qa), "S");
    EXPECT_EQ(qa->conversation().first().text, "你好。");
    EXPECT_EQ(m_speech->appId(), "c3e26f4a");
    const QMap<QString, QString> p = m_speech->parameters();
    EXPECT_EQ(p.value("domain"), "iat");
    EXPECT_EQ(p.value("sample_rate"), "16000");
    EXPECT_EQ(p.value("result_type"), "plain");
    EXPECT_EQ(p.value("punctuation"), "0");
    EXPECT_EQ(p.value("voice_name"), "xiaoyan");
    EXPECT_EQ(p.value("speed"), "50");
    EXPECT_EQ(p.value("volume"), "100");

    qa->talkButton()->click();
    EXPECT_TRUE(m_speech->isListening());
    EXPECT_FALSE(qa->talkButton()->isEnabled());
    EXPECT_FALSE(qa->canDragBack());
    // The result comes in two pieces but must make one row and one request. The checks that follow
    // do not wait: the key is free again as soon as the last piece is in, before the answer
    // arrives.
    m_speech->recognise({"浦发", "银行多少钱"});
    EXPECT_TRUE(qa->talkButton()->isEnabled());
    EXPECT_EQ(speakers(qa), "SU");
    EXPECT_EQ(qa->conversation().at(1).text, "浦发银行多少钱");
    ASSERT_TRUE(qmxtest::waitFor([&] { return qa->conversation().size() == 3; }, 10000));
    EXPECT_EQ(standin().lastRequest("QAJsonServlet").field("str"), "浦发银行多少钱");
    EXPECT_EQ(speakers(qa), "SUS");
    const QString answer = qa->conversation().at(2).text;
    // Only the beginning is compared, up to where the price follows; the price itself is not fixed
    // by this test.
    EXPECT_TRUE(answer.startsWith("浦发银行（600000）现价")) << answer.toStdString();
    ASSERT_FALSE(m_speech->utterances().isEmpty());
    const platform::TestSpeech::Utterance spoken = m_speech->utterances().last();
    EXPECT_EQ(spoken.text, answer);
    EXPECT_EQ(spoken.voice, "xiaoyan");
    EXPECT_EQ(spoken.rate, 50);
    EXPECT_EQ(spoken.volume, 100);
    EXPECT_FALSE(qa->canDragBack()) << "off while the answer is read";
    // The service reports progress in hundredths and the page keeps a fraction: 40 becomes 0.4.
    emit m_speech->speakingProgress(40);
    EXPECT_DOUBLE_EQ(qa->progress(), 0.4);
    qmxtest::screenshot(m_delegate->window(), "voice_assistant");

    // Pause and resume swap the key's picture.
    EXPECT_EQ(qa->pauseIconName(), "QA_pause_icon");
    qa->pauseButton()->click();
    EXPECT_TRUE(m_speech->isPaused());
    EXPECT_EQ(qa->pauseIconName(), "QA_resume_icon");
    qa->pauseButton()->click();
    EXPECT_FALSE(m_speech->isPaused());
    EXPECT_EQ(qa->pauseIconName(), "QA_pause_icon");
    // The names alone would match even if the pictures were not in the bundle.
    EXPECT_TRUE(platform::Bundle::hasImage("QA_pause_icon"));
    EXPECT_TRUE(platform::Bundle::hasImage("QA_resume_icon"));

    // Leaving stops the reading and the listening.
    qa->talkButton()->click();
    // The key was tapped just before, so there is a listening under way for the page to stop as it
    // leaves.
    qa->backAction();
    EXPECT_FALSE(m_speech->isSpeaking());
    EXPECT_FALSE(m_speech->isListening());
}

TEST_F(VoiceAssistantTest, RowsKeepTheirSpeakerWhateverComes)
{
    QASpeechSystemController *qa = openAssistant();
    ASSERT_TRUE(qa);
    // The expected speakers are those of the whole conversation so far, not of one case, so the
    // order of the cases matters. The last text is compared only where one is given.
    struct Case {
        const char *name;
        QVariant reply; // canned "QAJsonServlet" reply; invalid: the stand-in's own
        QString expectSpeakers;
        QString lastText;
    };
    // Each case asks one question after the rows of the cases before it.
    const Case cases[] = {
        {"an answer", QVariant(), "SUS", ""},
        {"no say", QVariantMap{{"success", true}}, "SUSU", "问题"},
        {"say null", QVariantMap{{"say", QVariant::fromValue(nullptr)}}, "SUSUU", "问题"},
        {"say a number", QVariantMap{{"say", 42}}, "SUSUUUS", "42"},
        {"markup as text", QVariantMap{{"say", "<b>粗</b>"}}, "SUSUUUSUS", "<b>粗</b>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply.isValid())
            standin().setReply("QAJsonServlet", c.reply);
        const int before = standin().requestCount("QAJsonServlet");
        qa->talkAction();
        m_speech->recognise({"问题"});
        // A new row cannot be waited for, as some replies add none. The count shows that the
        // request arrived, the pending flag that its reply was handled, and the key that the next
        // question can be asked.
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("QAJsonServlet") == before + 1 && !qa->isAnswerPending() && qa->talkButton()->isEnabled(); }, 10000));
        // Each question adds a "U", and an "S" follows only if there is something to say. From
        // "SUS", a missing and a null answer add one "U" each, giving "SUSUU"; the number 42 then
        // adds "US", giving "SUSUUUS".
        EXPECT_EQ(speakers(qa), c.expectSpeakers);
        if (!c.lastText.isEmpty()) {
            EXPECT_EQ(qa->conversation().last().text, c.lastText);
        }
    }
    // A failure answers "网络不给力，请重试", shown and read.
    standin().setReply("QAJsonServlet", StandinReply::raw("down", "text/plain", 503));
    qa->talkAction();
    m_speech->recognise({"问题"});
    ASSERT_TRUE(qmxtest::waitFor([&] { return qa->conversation().last().text == "网络不给力，请重试"; }, 10000));
    EXPECT_EQ(qa->conversation().last().speaker, QASpeechSystemController::Speaker::Secretary);
    EXPECT_EQ(m_speech->utterances().last().text, "网络不给力，请重试");
    EXPECT_TRUE(qa->talkButton()->isEnabled());
    // The way back is open here, whereas after an ordinary answer it is shut while the reading
    // goes on.
    EXPECT_TRUE(qa->canDragBack());

    // An empty result and a recognition error send nothing and give the key back.
    const int sent = standin().requestCount("QAJsonServlet");
    const qsizetype rows = qa->conversation().size();
    qa->talkAction();
    // Blanks alone count as no result, so no row may appear for them.
    m_speech->recognise({"  "});
    EXPECT_TRUE(qa->talkButton()->isEnabled());
    qa->talkAction();
    m_speech->failRecognition(1, "no speech");
    EXPECT_TRUE(qa->talkButton()->isEnabled());
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount("QAJsonServlet"), sent);
    EXPECT_EQ(qa->conversation().size(), rows);
    // Rows are measured once: each keeps the height it got.
    for (const auto &row : qa->conversation())
        EXPECT_EQ(row.height, qa->measureRow(row.text));
}

TEST(StandinSpeech, DeliversTheTypedTextInTwoPiecesAndReadsWithProgress)
{
    // Seven characters are cut into three and four, the shorter piece first. A single character
    // stays one piece, with no empty one beside it.
    EXPECT_EQ(platform::StandinSpeech::pieces("浦发银行多少钱"), (QStringList{"浦发银", "行多少钱"}));
    EXPECT_EQ(platform::StandinSpeech::pieces("a"), QStringList{"a"});
    // The emoji takes two UTF-16 units, so this text is three units long. Only the joined pieces
    // are compared, not the place of the cut.
    EXPECT_EQ(platform::StandinSpeech::pieces(QString::fromUtf8("😂a")).join(QString()), QString::fromUtf8("😂a"));

    QWidget host;
    host.resize(320, 568);
    host.show();
    platform::StandinSpeech speech;
    QSignalSpy results(&speech, &platform::Speech::recognitionResult);
    QSignalSpy errors(&speech, &platform::Speech::recognitionError);
    speech.startRecognition();
    ASSERT_TRUE(speech.sheet());
    EXPECT_EQ(speech.sheet()->title(), "语音输入（演示）");
    speech.sheet()->textField()->setText("你好小秘书");
    // Button 1 sends the typed text, button 0 gives up. The text comes as separate results, and
    // the flag in the second argument is set only on the last, which tells the listener that the
    // sentence is complete.
    speech.sheet()->buttonAtIndex(1)->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return results.size() == 2; }));
    EXPECT_EQ(results.at(0).at(0).toString() + results.at(1).at(0).toString(), "你好小秘书");
    EXPECT_FALSE(results.at(0).at(1).toBool());
    EXPECT_TRUE(results.at(1).at(1).toBool());

    speech.startRecognition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return speech.sheet() != nullptr; }));
    // Giving up is reported as an error, not as a result, so a listener waiting for text is still
    // told that the listening is over.
    speech.sheet()->buttonAtIndex(0)->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return errors.size() == 1; }));

    QSignalSpy progress(&speech, &platform::Speech::speakingProgress);
    QSignalSpy finished(&speech, &platform::Speech::speakingFinished);
    speech.speak("四个字的", "xiaoyan", 50, 100);
    // The pause comes before the event loop runs again, so no progress can have been reported yet,
    // and the wait below shows that none comes while paused.
    speech.pauseSpeaking();
    EXPECT_TRUE(speech.isPaused());
    qmxtest::wait(200);
    EXPECT_TRUE(progress.isEmpty()) << "paused";
    speech.resumeSpeaking();
    ASSERT_TRUE(qmxtest::waitFor([&] { return finished.size() == 1; }));
    // The text has four characters and four reports are expected, the last of them at 100.
    ASSERT_EQ(progress.size(), 4);
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    EXPECT_TRUE(finished.first().at(0).toString().isEmpty());
}

} // namespace
