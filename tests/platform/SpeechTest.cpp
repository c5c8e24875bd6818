/*
 * Checks two implementations of the speech interface through their Qt signals: the desktop one,
 * which has neither service and says so, and a scripted one that the test drives by hand. Each
 * signal spy is attached before the call it watches, because a spy counts only what is emitted
 * after it was made. The failures are awaited through the event loop, while the scripted successes
 * are read straight after the call.
 */
#include "platform/Speech.h"

#include "support/WidgetHelpers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::DesktopSpeech;
using platform::TestSpeech;

TEST(Speech, DesktopReportsBothServicesMissing)
{
    DesktopSpeech speech;
    speech.registerApp("c3e26f4a", 20000);
    EXPECT_FALSE(speech.isRecognitionAvailable());
    EXPECT_FALSE(speech.isSynthesisAvailable());

    QSignalSpy errors(&speech, &platform::Speech::recognitionError);
    QSignalSpy results(&speech, &platform::Speech::recognitionResult);
    speech.startRecognition();
    EXPECT_EQ(errors.count(), 0); // reported after the caller has returned
    ASSERT_TRUE(qmxtest::waitFor([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors.at(0).at(0).toInt(), DesktopSpeech::kNotAvailable);
    EXPECT_EQ(results.count(), 0);

    QSignalSpy finished(&speech, &platform::Speech::speakingFinished);
    // The false answers the caller at once; the reason comes later as the text carried by the
    // finished signal.
    EXPECT_FALSE(speech.speak("网络不给力，请重试", "xiaoyan", 50, 100));
    ASSERT_TRUE(qmxtest::waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(0).toString().isEmpty());
}

TEST(Speech, TestServicePlaysRecognitionAndSynthesis)
{
    TestSpeech speech;
    speech.registerApp("c3e26f4a", 20000);
    EXPECT_EQ(speech.appId(), "c3e26f4a");

    QSignalSpy results(&speech, &platform::Speech::recognitionResult);
    speech.startRecognition();
    EXPECT_TRUE(speech.isListening());
    speech.recognise({"浦发", "银行"});
    ASSERT_EQ(results.count(), 2);
    EXPECT_EQ(results.at(0).at(0).toString(), "浦发");
    // The second argument marks the last piece: false for the first of the two, true for the
    // second, which also ends the listening.
    EXPECT_FALSE(results.at(0).at(1).toBool());
    EXPECT_TRUE(results.at(1).at(1).toBool());
    EXPECT_FALSE(speech.isListening());

    QSignalSpy finished(&speech, &platform::Speech::speakingFinished);
    ASSERT_TRUE(speech.speak("你好。", "xiaoyan", 50, 100));
    speech.pauseSpeaking();
    EXPECT_TRUE(speech.isPaused());
    speech.resumeSpeaking();
    speech.finishSpeaking();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toString().isEmpty());
    ASSERT_EQ(speech.utterances().size(), 1);
    EXPECT_EQ(speech.utterances()[0].voice, "xiaoyan");

    // Unavailable: both sides answer with errors, as the desktop does.
    speech.setAvailable(false);
    QSignalSpy errors(&speech, &platform::Speech::recognitionError);
    speech.startRecognition();
    EXPECT_FALSE(speech.speak("x", "xiaoyan", 50, 100));
    // The finished count is 2 because this spy already holds the successful utterance from above.
    ASSERT_TRUE(qmxtest::waitFor([&] { return errors.count() == 1 && finished.count() == 2; }));
}
