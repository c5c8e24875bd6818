// The stock keyboard on the bundled stock database: typing on the keypads and the desktop's
// keyboard, the searches they run, the pick history, voice input from a recogniser on another
// thread, picking and closing, the explanation panel, the coach marks, and how it looks.
#include "market/StockKeyboard.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXRootNavigationController.h"
#include "core/StartRoute.h"
#include "market/Screens.h"
#include "platform/Analytics.h"
#include "platform/ScreenRegistry.h"

#include "bundle/BundleData.h"
#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "market/KeyboardDB.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeypads.h"
#include "net/OpenApiSettings.h"
#include "platform/Animation.h"
#include "platform/InputViewHost.h"
#include "platform/Services.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "support/WidgetHelpers.h"
#include "support/mock/ThreadedSpeech.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the screen that opened the keyboard hears, in order.
class Recorder : public QObject, public KeyboardSelectDelegate {
public:
    // Writes the event as "select <fdm> <position>", so picking sh600000 from the first row reads
    // "select sh600000 0". Tests compare these texts whole, so a change of format here breaks
    // them.
    void keyboardSelectStock(const StockInformation &info, int position) override
    {
        events << QStringLiteral("select %1 %2").arg(info.fdm).arg(position);
        picked << info;
        pickClock.isValid() ? void() : pickClock.start();
    }
    // QString's arg() prints the bool as a number: "dismiss 0" for a plain close, "dismiss 1" for
    // one that follows a pick.
    void keyboardDismiss(bool afterPick) override { events << QStringLiteral("dismiss %1").arg(afterPick); }
    // Picks and dismissals share one list, because some tests check which of the two came first.
    QStringList events;
    QList<StockInformation> picked;
    QElapsedTimer pickClock;
};

// The host the keyboard is presented from.
class Host : public ui::ViewController {};

// Reduces rows to their fdm in list order, so one comparison with a QStringList checks the
// content, the order and the number of rows together.
QStringList keyboardFdms(const QList<StockInformation> &rows)
{
    QStringList out;
    for (const StockInformation &r : rows)
        out << r.fdm;
    return out;
}

// The databases, the user defaults, the services and the animation switch outlive a single test.
// SetUp() brings them to a known state and TearDown() puts them back, so no test depends on what
// ran before it.
class StockKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        // The shared object has to let go of the file before it is removed. Otherwise the next
        // user would go on with the old database and its picks.
        KeyboardDB::releaseShared();
        QFile::remove(KeyboardDB::defaultPath()); // a fresh copy of the bundle's: no pick history
        QMXDatabase::resetShared();
        // The directory is made before shareDatabase() opens the database in it.
        QDir().mkpath(QMXDatabase::directory());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        // The coach marks were seen already, unless a test wants them.
        SqlQuery::execute(QStringLiteral("delete from NewbieGuide"));
        // Tests of the coach marks delete this row again before they create their keyboard.
        SqlQuery::execute(QStringLiteral("insert into NewbieGuide(NHType) values(?)"), {3});
        // The stored keypad choice decides which keypad comes up first. Without it a portrait
        // keyboard starts on the digits, which type() and many of the tests count on.
        platform::UserDefaults::standard().remove(StockKeyboard::KeyboardInputTypeKey);
        auto speech = std::make_unique<qmxtest::ThreadedSpeech>();
        // Keep the plain pointer before the move: setSpeech() takes the unique_ptr over, and the
        // tests still need to drive the recogniser.
        m_speech = speech.get();
        platform::Services::setSpeech(std::move(speech));
        // The geometry expected in the tests follows from this size: a keypad 225 high at the
        // bottom starts at y = 568 - 225 = 343.
        window = std::make_unique<ui::Window>(QSize(320, 568));
        window->show();
    }

    void TearDown() override
    {
        // The window goes first. It owns the keyboards that shown() put into it, so they are
        // destroyed while the services and databases they use still exist.
        window.reset();
        platform::Services::setSpeech(nullptr);
        platform::UserDefaults::standard().remove(StockKeyboard::KeyboardInputTypeKey);
        KeyboardDB::releaseShared();
        QMXDatabase::resetShared();
        // The switch is global, and the test that opens the keyboard by name turns it off.
        ui::setAnimationsEnabled(true);
    }

    // A keyboard shown inside the window (the caller presents it itself).
    StockKeyboard *shown(StockKeyboard *keyboard)
    {
        // The content view becomes the Qt parent and so the owner: a test may leave its keyboard
        // to TearDown() or delete it earlier. setParent() also hides a widget, which is why show()
        // has to come after it.
        keyboard->setParent(window->contentView());
        keyboard->move(0, 0);
        keyboard->show();
        keyboard->showKeyboardForPresentModal();
        // After this wait the slide is over, so tests can compare final positions and press keys
        // straight away.
        qmxtest::waitForAnimations(keyboard, 3000);
        return keyboard;
    }
    // Mode 2 serves the tests that don't care about the mode; those that need another one pass it.
    StockKeyboard *portrait(int mode = 2) { return shown(StockKeyboard::createStockKeyboardWithMatchMode(mode)); }

    static void press(StockKeyboard *keyboard, int tag)
    {
        // The keypad is asked for on each press, because SwitchTag replaces it and a pointer kept
        // from before would name the wrong one.
        KeypadKey *key = keyboard->keypad()->keyWithTag(tag);
        // A failed ASSERT leaves this function only, not the calling test. The test goes on
        // without the key press, and the message names the missing tag.
        ASSERT_NE(key, nullptr) << "no key " << tag;
        key->click();
    }
    // Types a text on the keypad in use, one key per character (digits on the digit keypad, letters
    // on the letter one).
    static void type(StockKeyboard *keyboard, const QString &text)
    {
        // Fetched once for the whole text, so a text can't mix digits and letters; press SwitchTag
        // between two calls instead.
        StockKeypad *keypad = keyboard->keypad();
        for (const QChar c : text) {
            // Digit keys are tagged with their value and letter keys with the code of the capital:
            // "6" presses tag 6, "p" presses tag 80. A letter typed on a digit keypad gives -1,
            // for which press() reports a missing key.
            int tag = keypad->isEnglish() ? int(c.toUpper().unicode()) : c.digitValue();
            if (tag == 0 && keypad->kind() == StockKeypad::NumberLandscapeKind)
                tag = 999; // the landscape digits' "0"
            press(keyboard, tag);
        }
    }

    // Not owned: it points into the service held by platform::Services and is valid until
    // setSpeech() is called again.
    qmxtest::ThreadedSpeech *m_speech = nullptr;
    std::unique_ptr<ui::Window> window;
};

} // namespace

// Typing, as the keys and the desktop's keyboard give it: what stays in the search bar and which
// fields are searched.
TEST_F(StockKeyboardTest, TypingKeepsSixCharactersAndSearchesCodesThenPinyin)
{
    // The fields are tried in turn until one of them finds rows. "600000" is found by dm, so py is
    // not asked; "123456" matches no dm, so py follows although the text is all digits. An empty
    // input lists the history instead, which is empty here because SetUp() removed the old picks.
    const struct {
        const char *name;
        // Runs on a new keyboard whose input is empty. Keys and inputString() add to what is
        // there: "30" followed by the 002 key gives "30002".
        std::function<void(StockKeyboard *)> keys;
        // Six counts characters, not UTF-16 units: "12345😀" is seven QChars long but still fits,
        // and an emoji that doesn't fit must not leave half a surrogate pair behind.
        const char *input;
        // In the order searched; the comparison is exact, so an additional or swapped field fails
        // the case.
        QStringList fields;
        // Despite the name, the row may stand anywhere in the list: the check below uses
        // contains().
        const char *firstRow; // "" for an empty list
    } cases[] = {
        {"seven digits leave six", [](StockKeyboard *k) { type(k, "6000001"); }, "600000", {"dm"}, "sh600000"},
        {"002 on an empty input", [](StockKeyboard *k) { press(k, 20); }, "002", {"dm"}, "sz002001"},
        {"002 after 30", [](StockKeyboard *k) { type(k, "30"); press(k, 20); }, "30002", {"dm"}, "sz300024"},
        {"000 and 600 keys", [](StockKeyboard *k) { press(k, 600); press(k, 100); }, "600000", {"dm"}, "sh600000"},
        {"backspace on one character shows the history",
         [](StockKeyboard *k) { type(k, "6"); press(k, StockKeypad::BackspaceTag); }, "", {"history"}, ""},
        {"backspace on two", [](StockKeyboard *k) { type(k, "60"); press(k, StockKeypad::BackspaceTag); }, "6",
         {"dm"}, "sh600000"},
        {"letters on the digit keypad: dm, then py", [](StockKeyboard *k) { k->inputString("PF"); }, "PF",
         {"dm", "py"}, "sh600000"},
        {"? holds a digit's place", [](StockKeyboard *k) { k->inputString("6?0"); }, "6?0", {"dm"}, "sh600000"},
        {"a typed _ is literal", [](StockKeyboard *k) { k->inputString("6_0"); }, "6_0", {"dm", "py"}, ""},
        {"a typed % is literal", [](StockKeyboard *k) { k->inputString("6%0"); }, "6%0", {"dm", "py"}, ""},
        {"an emoji after five characters is kept whole", [](StockKeyboard *k) { k->inputString("12345😀"); },
         "12345😀", {"dm", "py"}, ""},
        {"an emoji after six characters goes whole", [](StockKeyboard *k) { type(k, "123456"); k->inputString("😀"); },
         "123456", {"dm", "py"}, ""},
        {"the desktop's keyboard is cut to six too",
         [](StockKeyboard *k) { QTest::keyClicks(k->txfSearchField(), "6000001"); }, "600000", {"dm"}, "sh600000"},
        {"a long press on backspace clears", [](StockKeyboard *k) { type(k, "600"); k->keypad()->longPressAction(); },
         "", {"history"}, ""},
    };
    for (const auto &c : cases) {
        StockKeyboard *keyboard = portrait();
        c.keys(keyboard);
        EXPECT_EQ(keyboard->inputText(), QString::fromUtf8(c.input)) << c.name;
        EXPECT_EQ(keyboard->lastSearchFields(), c.fields) << c.name;
        const QStringList rows = keyboardFdms(keyboard->queryResult());
        if (*c.firstRow)
            EXPECT_TRUE(rows.contains(QString::fromLatin1(c.firstRow))) << c.name << ": " << qPrintable(rows.join(','));
        else
            EXPECT_TRUE(rows.isEmpty()) << c.name << ": " << qPrintable(rows.join(','));
        // Without this, the keyboards of the earlier cases would pile up in the window until
        // TearDown().
        delete keyboard;
    }
}

TEST_F(StockKeyboardTest, TheWildcardFindsCodesOfThatShapeOnly)
{
    StockKeyboard *keyboard = portrait();
    keyboard->inputString("6?0");
    ASSERT_FALSE(keyboard->queryResult().isEmpty());
    // The "?" stands for exactly one character: the first must be 6 and the third 0, while the
    // second is free. 600000 fits, and so would a code starting with 610.
    for (const StockInformation &row : keyboard->queryResult()) {
        EXPECT_EQ(row.dm.left(1), "6") << qPrintable(row.dm);
        EXPECT_EQ(row.dm.mid(2, 1), "0") << qPrintable(row.dm);
    }
    // 20 is the default limit of KeyboardSearchOptions, which this keyboard leaves unchanged.
    EXPECT_LE(keyboard->queryResult().size(), 20);
}

TEST_F(StockKeyboardTest, TheSameTextTwiceRunsOneSearch)
{
    StockKeyboard *keyboard = portrait();
    // A baseline, so that searches made while the keyboard opened don't enter the sums below.
    const int before = keyboard->searchCount();
    keyboard->inputString("600");
    // The text equals the one just searched, so this call must not add to the count.
    keyboard->searchString("600");
    EXPECT_EQ(keyboard->searchCount(), before + 1);
    // Typed again the same (a character added and taken away): searched again, as it changed.
    type(keyboard, "1");
    press(keyboard, StockKeypad::BackspaceTag);
    // One search for the first "600", one for "6001" and one for "600" again make three. Only the
    // text searched last is compared, so returning to an earlier text is a new search.
    EXPECT_EQ(keyboard->searchCount(), before + 3);
    EXPECT_EQ(keyboard->inputText(), "600");
}

// The empty input shows at most 20 recent picks, newest first, and nothing with the history off.
TEST_F(StockKeyboardTest, TheEmptyInputShowsTheRecentPicksNewestFirst)
{
    KeyboardDB *db = KeyboardDB::createDateBase();
    // The limit is raised to 30 because the default of 20 would not give the 25 rows needed to
    // overfill the history list.
    const QList<StockInformation> some = db->queryStock("600", StockTable::FieldDM, KeyboardSearchOptions::forMatchMode(2, 30));
    ASSERT_GE(some.size(), 25);
    for (int i = 0; i < 25; ++i) {
        StockInformation row = some.at(i);
        // The index fills the last two digits, padded with a zero, so the times run from ...00 to
        // ...24 and a row saved later is newer. Padding keeps the texts equally long, so they also
        // sort correctly as text.
        row.time = QStringLiteral("202401010000%1").arg(i, 2, 10, QChar('0'));
        ASSERT_TRUE(db->saveQueryToHistory(row));
    }
    StockKeyboard *keyboard = portrait();
    ASSERT_EQ(keyboard->lastSearchFields(), QStringList{"history"});
    // Of the 25 saved picks the rows 24 down to 5 are shown; the five oldest, 4 to 0, drop out.
    ASSERT_EQ(keyboard->queryResult().size(), 20);
    EXPECT_EQ(keyboard->queryResult().first().fdm, some.at(24).fdm);
    EXPECT_EQ(keyboard->queryResult().last().fdm, some.at(5).fdm);

    // A pick becomes the newest.
    type(keyboard, "000002");
    ASSERT_FALSE(keyboard->queryResult().isEmpty());
    const QString picked = keyboard->queryResult().first().fdm;
    // No closing on OK was asked for, so the keyboard stays open: the pick is saved, the input is
    // cleared, and the empty input lists the history again with this pick on top.
    press(keyboard, StockKeypad::OkTag);
    EXPECT_EQ(keyboard->inputText(), "");
    EXPECT_EQ(keyboard->queryResult().first().fdm, picked);

    StockKeyboard *noHistory = StockKeyboard::createStockKeyboard();
    // Set before the keyboard is shown, so that its very first list already obeys it.
    noHistory->setIsShowQueryHistory(false);
    shown(noHistory);
    EXPECT_TRUE(noHistory->queryResult().isEmpty());
    type(noHistory, "6");
    // Emptying the input by backspace is the other way to reach the history list, so the setting
    // is checked there as well.
    press(noHistory, StockKeypad::BackspaceTag);
    EXPECT_TRUE(noHistory->queryResult().isEmpty());
}

// Voice: the recogniser reports from its own thread, in pieces.
TEST_F(StockKeyboardTest, AVoiceResultFoundOnceByNameIsPickedHalfASecondLater)
{
    // The settings are global, so the test changes a copy, installs it before the voice key is
    // pressed, and puts default settings back at its end.
    OpenApiSettings settings = OpenApiSettings::current();
    settings.speechAppId = QStringLiteral("a1b2c3");
    settings.speechTimeoutMs = 15000;
    OpenApiSettings::setCurrent(settings);
    Recorder recorder;
    StockKeyboard *keyboard = StockKeyboard::createStockKeyboard();
    keyboard->setDelegate(&recorder);
    // Lets a voice result pick its row by itself. The cases below show that this holds for a
    // single hit by name, not for one by code or pinyin.
    keyboard->setIsSpeakSkip(true);
    shown(keyboard);
    press(keyboard, StockKeypad::VoiceTag);
    EXPECT_TRUE(m_speech->isListening());
    EXPECT_EQ(m_speech->appId(), "a1b2c3");
    EXPECT_EQ(m_speech->timeoutMs(), 15000);
    EXPECT_FALSE(keyboard->isKeypadRaised()) << "the keypad makes room for the recogniser";

    QElapsedTimer clock;
    // Started before the result is sent, so the time measured can't come out shorter than the
    // keyboard's own delay.
    clock.start();
    m_speech->recogniseFromThread({"浦发", "银行"});
    // The result comes from another thread and is only seen once events are processed here, hence
    // the wait. The two pieces must end up joined as one text.
    ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard->inputText() == "浦发银行"; }, 3000));
    // A spoken text is searched by jc first. It finds the stock, so dm and py are not tried.
    EXPECT_EQ(keyboard->lastSearchFields(), QStringList{"jc"});
    ASSERT_EQ(keyboardFdms(keyboard->queryResult()), QStringList{"sh600000"});
    // The row is listed but the delay is still running, which leaves the user time to see what was
    // recognised.
    EXPECT_TRUE(recorder.picked.isEmpty());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !recorder.picked.isEmpty(); }, 3000));
    // The 20 ms allow for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), StockKeyboard::VoicePickDelayMs - 20);
    // One event and no dismissal: closing after a pick is a separate option, which this keyboard
    // doesn't have set.
    EXPECT_EQ(recorder.events, QStringList{"select sh600000 0"});
    OpenApiSettings::setCurrent(OpenApiSettings());
}

TEST_F(StockKeyboardTest, AVoiceResultFoundOnlyByCodeOrPinyinStaysInTheList)
{
    // Both texts lead to exactly one stock, so the count of rows alone would allow a pick. What
    // holds it back is that jc found nothing and a later field did.
    const struct {
        QStringList pieces;
        QStringList fields;
    } cases[] = {
        {{"600", "000"}, {"jc", "dm"}},
        {{"PFYH"}, {"jc", "dm", "py"}},
    };
    for (const auto &c : cases) {
        Recorder recorder;
        StockKeyboard *keyboard = StockKeyboard::createStockKeyboard();
        keyboard->setDelegate(&recorder);
        keyboard->setIsSpeakSkip(true);
        shown(keyboard);
        press(keyboard, StockKeypad::VoiceTag);
        m_speech->recogniseFromThread(c.pieces);
        ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard->inputText() == c.pieces.join(QString()); }, 3000));
        EXPECT_EQ(keyboard->lastSearchFields(), c.fields) << qPrintable(c.pieces.join(""));
        EXPECT_EQ(keyboardFdms(keyboard->queryResult()), QStringList{"sh600000"});
        // Waits well past the delay: that nothing was picked means something only after the moment
        // when a pick would have come.
        qmxtest::wait(StockKeyboard::VoicePickDelayMs + 300);
        EXPECT_TRUE(recorder.events.isEmpty()) << qPrintable(recorder.events.join(';'));
        delete keyboard;
    }
}

TEST_F(StockKeyboardTest, AVoiceErrorOrAnEmptyResultChangesNothing)
{
    Recorder recorder;
    StockKeyboard *keyboard = StockKeyboard::createStockKeyboard();
    keyboard->setDelegate(&recorder);
    keyboard->setIsSpeakSkip(true);
    shown(keyboard);
    press(keyboard, StockKeypad::VoiceTag);
    // Counted after the voice key was pressed, so the count covers the error and the blank result
    // alone.
    const int searches = keyboard->searchCount();
    m_speech->failFromThread(20001, QStringLiteral("no permission"));
    // Two spaces count as no result: they must not reach the input, nor start a search for a blank
    // text.
    m_speech->recogniseFromThread({"  "});
    qmxtest::wait(StockKeyboard::VoicePickDelayMs + 200);
    EXPECT_EQ(keyboard->inputText(), "");
    EXPECT_EQ(keyboard->searchCount(), searches);
    EXPECT_FALSE(keyboard->isSpeak());
    EXPECT_TRUE(recorder.events.isEmpty());

    // The desktop's own service answers "not available": ignored just the same.
    platform::Services::setSpeech(nullptr);
    // The recogniser of the fixture was replaced just above, so m_speech must not be used from
    // here on.
    press(keyboard, StockKeypad::VoiceTag);
    qmxtest::wait(100);
    EXPECT_EQ(keyboard->inputText(), "");
    EXPECT_TRUE(recorder.events.isEmpty());
}

// A keyboard closed before its delayed voice pick is due is not called, and neither is its screen.
TEST_F(StockKeyboardTest, TheDelayedVoicePickNeverReachesAFreedOrClosedKeyboard)
{
    for (const bool freeIt : {true, false}) {
        Recorder recorder;
        // A QPointer turns null when the keyboard is destroyed, so the delete at the end of the
        // loop does nothing in the round that has already freed it.
        QPointer<StockKeyboard> keyboard = StockKeyboard::createStockKeyboard();
        keyboard->setDelegate(&recorder);
        keyboard->setIsSpeakSkip(true);
        shown(keyboard);
        press(keyboard, StockKeypad::VoiceTag);
        m_speech->recogniseFromThread({"浦发银行"});
        // The single row has been found, so the delayed pick is pending when the keyboard is freed
        // or closed next.
        ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard->queryResult().size() == 1; }, 3000));
        if (freeIt)
            delete keyboard.data();
        else
            keyboard->backAction();
        qmxtest::wait(StockKeyboard::VoicePickDelayMs + 300);
        // Only picks are checked, not the whole event list, because going back may report a
        // dismissal of its own.
        EXPECT_TRUE(recorder.picked.isEmpty()) << (freeIt ? "freed" : "closed");
        delete keyboard.data();
    }
}

TEST_F(StockKeyboardTest, OkOnAnEmptyListDoesNothing)
{
    Recorder recorder;
    StockKeyboard *keyboard = StockKeyboard::createStockKeyboard();
    keyboard->setDelegate(&recorder);
    keyboard->setIsClickOkDimiss(true);
    shown(keyboard);
    // Holds because the input is empty and SetUp() left no pick history; without it OK would pick
    // a row.
    ASSERT_TRUE(keyboard->queryResult().isEmpty());
    press(keyboard, StockKeypad::OkTag);
    // Row numbers outside the list, below and above, must be ignored in the same way as OK without
    // a row.
    keyboard->keyboardSkip(-1);
    keyboard->keyboardSkip(3);
    qmxtest::wait(100);
    EXPECT_TRUE(recorder.events.isEmpty());
    // The keyboard is set to close on OK, but what closes it is a pick, and there was none.
    EXPECT_TRUE(keyboard->isVisible());
}

// Presented the phone's way: a pick with isClickOkDimiss is heard first, the dismissal after the
// closing slide; the back button sends only the dismissal.
TEST_F(StockKeyboardTest, APickThatClosesIsHeardBeforeTheDismissal)
{
    for (const bool viaBack : {false, true}) {
        auto *host = new Host;
        window->setRootViewController(host);
        Recorder recorder;
        QPointer<StockKeyboard> keyboard = StockKeyboard::createStockKeyboard();
        keyboard->setDelegate(&recorder);
        keyboard->setIsClickOkDimiss(true);
        // Here the call comes before the presentation, whereas shown() makes it after show().
        keyboard->showKeyboardForPresentModal();
        host->presentViewController(keyboard, true);
        // The back button and the keys are used once the keyboard has fully appeared, so that
        // opening and closing don't overlap.
        ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard->isAppeared(); }, 3000));
        if (viaBack) {
            keyboard->btnBack()->click();
        } else {
            type(keyboard, "600000");
            press(keyboard, StockKeypad::OkTag);
            EXPECT_EQ(recorder.events, QStringList{"select sh600000 0"}) << "the dismissal waits for the slide";
        }
        // The back button brings one event, the dismissal; OK brings the pick and then the
        // dismissal.
        ASSERT_TRUE(qmxtest::waitFor([&] { return recorder.events.size() == (viaBack ? 1 : 2); }, 3000));
        EXPECT_EQ(recorder.events.last(), viaBack ? "dismiss 0" : "dismiss 1");
        // A presented keyboard frees itself after closing, so the test must not delete it. Callers
        // that keep a pointer need a QPointer, as here.
        ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard.isNull(); }, 3000)) << "freed once it closed";
    }
}

// The keypad last chosen is the first one every later keyboard shows, also after a restart.
TEST_F(StockKeyboardTest, TheKeypadLastChosenComesFirstOnTheNextKeyboard)
{
    StockKeyboard *first = portrait();
    // Nothing is stored at this point, so the digits come first.
    EXPECT_EQ(first->keypad()->kind(), StockKeypad::NumberPortraitKind);
    press(first, StockKeypad::SwitchTag);
    EXPECT_EQ(first->keypad()->kind(), StockKeypad::EnglishPortraitKind);
    // Switching must also hand the new keypad to the host that displays it; otherwise keypad() and
    // the screen would disagree.
    EXPECT_EQ(first->inputViewHost()->inputView(), first->keypad());
    delete first;

    StockKeyboard *second = portrait();
    EXPECT_EQ(second->keypad()->kind(), StockKeypad::EnglishPortraitKind);
    EXPECT_TRUE(second->isEnghish());
    // Written to disk at once: a new start reads it from the file.
    platform::UserDefaults restarted(platform::UserDefaults::standard().filePath());
    EXPECT_TRUE(restarted.boolean(StockKeyboard::KeyboardInputTypeKey));
    // Puts the stored choice back to digits, which is what the landscape keyboard below starts
    // with: both orientations share one setting.
    press(second, StockKeypad::SwitchTag);
    delete second;

    // The window is still upright. The landscape keypads come from the factory function used, not
    // from the window's shape.
    StockKeyboard *landscape = shown(StockKeyboard::createStockKeyboardForLandscapeWithMatchModel(2));
    EXPECT_EQ(landscape->keypad()->kind(), StockKeypad::NumberLandscapeKind);
    press(landscape, StockKeypad::SwitchTag);
    EXPECT_EQ(landscape->keypad()->kind(), StockKeypad::EnglishLandscapeKind);
}

TEST_F(StockKeyboardTest, TheKeypadsHaveTheirSizesAndKeys)
{
    // The long side of the 320 x 568 screen, which is the width in landscape.
    const int longer = 568;
    const struct {
        // Each function makes a keypad without a parent, so the unique_ptr in the loop is its sole
        // owner.
        std::function<StockKeypad *()> make;
        QSize size;
        // Small numbers and capitals are keys that type; the tags from 1000 up are function keys
        // and differ between the keypads.
        QList<int> tags;
        // Keys this keypad must not have: tag 999, for example, belongs to the landscape digits.
        QList<int> absent;
    } cases[] = {
        {[] { return new NumberPortrait(nullptr); }, {320, 225}, {20, 100, 600, 0, 9, 1000, 2000, 3000, 4000, 5000}, {6000, 999}},
        {[] { return new EnglishPortrait(nullptr); }, {320, 210}, {'A', 'Z', 'P', 1000, 2000, 3000, 4000}, {5000, 6000}},
        {[] { return new NumberLandscape(nullptr); }, {longer, 95}, {999, 20, 100, 1, 1000, 2000, 3000, 4000, 5000, 6000}, {}},
        {[] { return new EnghishLandscape(nullptr); }, {longer, 138}, {'A', 'M', 1000, 2000, 3000, 4000, 5000, 6000}, {}},
    };
    for (const auto &c : cases) {
        std::unique_ptr<StockKeypad> keypad(c.make());
        EXPECT_EQ(keypad->size(), c.size) << keypad->metaObject()->className();
        for (const int tag : c.tags)
            EXPECT_NE(keypad->keyWithTag(tag), nullptr) << keypad->metaObject()->className() << " " << tag;
        for (const int tag : c.absent)
            EXPECT_EQ(keypad->keyWithTag(tag), nullptr) << keypad->metaObject()->className() << " " << tag;
        EXPECT_NE(keypad->btnBackspace(), nullptr);
    }
    NumberPortrait digits(nullptr);
    NumberLandscape wide(nullptr);
    EnglishPortrait abc(nullptr);
    EXPECT_EQ(digits.textOfTag(20), "002");
    EXPECT_EQ(digits.textOfTag(100), "000");
    // The same tag reads differently on each keypad: 999 is plain "999" here but "0" on the
    // landscape digits in the next check.
    EXPECT_EQ(digits.textOfTag(999), "999");
    EXPECT_EQ(wide.textOfTag(999), "0");
    EXPECT_EQ(digits.textOfTag(7), "7");
    EXPECT_EQ(abc.textOfTag('P'), "P");
    // 0x141 & 0xFF = 0x41, the code of "A", so the higher bits don't change the letter.
    EXPECT_EQ(abc.textOfTag(0x141), "A") << "the character code is the tag's low byte";
    // A function key types nothing, so its text is empty and not "1000".
    EXPECT_EQ(digits.textOfTag(1000), "");
}

TEST_F(StockKeyboardTest, ChoosingAnExplanationRowSearchesItsCode)
{
    // In this mode the keyboard answers "88" with a row of type kj, which the end of the test
    // relies on.
    StockKeyboard *keyboard = portrait(5);
    press(keyboard, StockKeypad::ExplainTag);
    EXPECT_TRUE(keyboard->isExplainShown());
    EXPECT_FALSE(keyboard->isKeypadRaised());
    qmxtest::waitForAnimations(keyboard, 3000);
    // The panel covers the whole keyboard, including the place the lowered keypad has left.
    EXPECT_EQ(keyboard->explainView()->geometry(), QRect(0, 0, 320, 568));
    ui::TableView *table = keyboard->tvExplain();
    // One heading and ten codes, so the valid rows are 0 to 10.
    ASSERT_EQ(table->numberOfRowsInSection(0), 11);
    const QStringList texts = StockKeyboard::explainTexts();
    EXPECT_EQ(texts.first(), "键盘可以采用传统快捷代码哦：");
    EXPECT_EQ(texts.last(), "88：板块排名");
    // The first row in 22 points, the others in 16.
    auto *first = qobject_cast<QLabel *>(ui::viewWithTag(table->cellForRowAtIndexPath({0, 0}), 1));
    auto *second = qobject_cast<QLabel *>(ui::viewWithTag(table->cellForRowAtIndexPath({0, 1}), 1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->font().pixelSize(), 22);
    EXPECT_EQ(second->font().pixelSize(), 16);
    EXPECT_EQ(first->alignment(), Qt::AlignCenter);

    keyboard->explainRowSelected(0);
    EXPECT_TRUE(keyboard->isExplainShown()) << "the heading picks nothing";
    // Row 10 is the last text, "88：板块排名". The part in front of the colon becomes the input and is
    // searched as if it had been typed.
    keyboard->explainRowSelected(10);
    EXPECT_FALSE(keyboard->isExplainShown());
    EXPECT_EQ(keyboard->inputText(), "88");
    ASSERT_FALSE(keyboard->queryResult().isEmpty());
    EXPECT_EQ(keyboard->queryResult().first().type, "kj");
    // isExplainShown() is false at once, but the view stays visible until it has moved out, so
    // visibility is checked after the wait.
    qmxtest::waitForAnimations(keyboard, 3000);
    EXPECT_TRUE(keyboard->isKeypadRaised());
    EXPECT_FALSE(keyboard->explainView()->isVisible());
}

// The search options belong to each keyboard: one keyboard's shortcut codes, plates and limit
// never reach another's searches.
TEST_F(StockKeyboardTest, SearchOptionsBelongToEachKeyboard)
{
    StockKeyboard *withCodes = portrait(3);
    withCodes->setQuick(true);
    withCodes->setParamInt(3);
    // Both keyboards live at the same time and get the same mode. With options in a shared place,
    // the values just set on the first one would show up in this one's results.
    StockKeyboard *plain = portrait(3);
    withCodes->inputString("88");
    plain->inputString("88");
    EXPECT_EQ(withCodes->queryResult().first().type, "kj");
    for (const StockInformation &row : plain->queryResult())
        EXPECT_NE(row.type, "kj");
    // inputString() adds to the input, so without clearing, the next search would be for "88600".
    withCodes->clearAllInput();
    plain->clearAllInput();
    withCodes->inputString("600");
    plain->inputString("600");
    EXPECT_EQ(withCodes->queryResult().size(), 3);
    EXPECT_EQ(plain->queryResult().size(), 20);
    // New options still start with the default of 20, so setParamInt(3) changed that one
    // keyboard's copy and not the default.
    EXPECT_EQ(KeyboardSearchOptions().limit, 20);
}

TEST_F(StockKeyboardTest, TheResultRowsShowCodeNameAndPinyin)
{
    StockKeyboard *keyboard = portrait();
    type(keyboard, "600000");
    ui::TableViewCell *cell = keyboard->tvResult()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->height(), StockKeyboard::ResultRowHeight);
    const auto text = [&](int tag) {
        auto *l = qobject_cast<QLabel *>(ui::viewWithTag(cell, tag));
        return l ? l->text() : QString("<none>");
    };
    EXPECT_EQ(text(1000), "sh600000");
    EXPECT_EQ(text(1001), "浦发银行");
    EXPECT_EQ(text(1002), "PFYH");
    // A tap on the row picks it.
    Recorder recorder;
    // Set after the typing, so the tap below is the first thing this recorder can hear.
    keyboard->setDelegate(&recorder);
    qmxtest::tap(cell);
    EXPECT_EQ(recorder.events, QStringList{"select sh600000 0"});
    // Return on the desktop's keyboard is OK.
    keyboard->txfSearchField()->setFocus();
    // The tap's pick cleared the input, so this text starts from empty and isn't cut at six
    // characters.
    QTest::keyClicks(keyboard->txfSearchField(), "000001");
    QTest::keyClick(keyboard->txfSearchField(), Qt::Key_Return);
    EXPECT_EQ(recorder.events.size(), 2);
    // The code 000001 exists in two markets, as sz000001 and sh000001, so the prefix matters here.
    // The position is left open.
    EXPECT_TRUE(recorder.events.last().startsWith("select sz000001"));
}

TEST_F(StockKeyboardTest, TheFirstPortraitKeyboardShowsTheCoachMarksOverTheKeypadsPicture)
{
    // Removes the row SetUp() wrote, so this keyboard counts as the first one.
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral("delete from NewbieGuide")));
    StockKeyboard *keyboard = portrait();
    QWidget *picture = ui::viewWithTag(keyboard, StockKeyboard::CoachPictureTag);
    ASSERT_NE(picture, nullptr);
    // The picture stands exactly where the digit keypad will be, 320 x 225 from y = 343, so
    // nothing seems to jump when the real one replaces it.
    EXPECT_EQ(picture->geometry(), QRect(0, 568 - 225, 320, 225));
    auto *help = keyboard->findChild<NewbieHelpView *>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->currentType(), NewbieHelpView::KeyboardShortcuts);
    // While the marks are up the real keypad stays down and its picture fills the place.
    EXPECT_FALSE(keyboard->isKeypadRaised());
    qmxtest::screenshot(keyboard, QStringLiteral("keyboard_coach_marks"));
    // Tapped away: the keypad comes up, the picture goes.
    for (int i = 0; i < 5 && !help->isDismissing(); ++i)
        qmxtest::tap(help, QPoint(160, 200));
    ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard->isKeypadRaised(); }, 3000));
    // The picture has to go once the keypad is raised, or the two would lie on top of each other.
    EXPECT_EQ(ui::viewWithTag(keyboard, StockKeyboard::CoachPictureTag), nullptr);
    // The marks are now noted as seen, so the next keyboard opens without them.
    EXPECT_FALSE(NewbieHelpView::checkIsNewbieWithNHType(NewbieHelpView::KeyboardShortcuts));
}

// The tap that sends the coach marks away is the only one they take: the keypad is in its place at
// once, where its picture was, and keys typed right after it, while the marks still fade, all count.
TEST_F(StockKeyboardTest, KeysTypedRightAfterTheCoachMarksAllCount)
{
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral("delete from NewbieGuide")));
    // The fade must really take time, or there would be no moment in which keys and fading marks
    // meet.
    ui::setAnimationsEnabled(true);
    // The steps of shown() are repeated by hand, without its wait for the animations.
    StockKeyboard *keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
    keyboard->setParent(window->contentView());
    keyboard->move(0, 0);
    keyboard->show();
    keyboard->showKeyboardForPresentModal();
    auto *help = keyboard->findChild<NewbieHelpView *>();
    ASSERT_NE(help, nullptr);
    StockKeypad *keypad = keyboard->keypad();
    ASSERT_NE(keypad, nullptr);
    // Where the keys 0, 0, 3 and 6 stand once the keypad is up (its picture shows them there).
    const QPoint keypadTop(keypad->x(), keyboard->height() - keypad->height());
    QList<QPoint> keys;
    // The repeated 0 also catches a second press of the same key being swallowed.
    for (const int digit : {0, 0, 3, 6}) {
        KeypadKey *key = keypad->keyWithTag(digit);
        ASSERT_NE(key, nullptr);
        // The centre of the key inside the keypad plus the keypad's final corner gives a point in
        // the keyboard's coordinates, which taps() below needs.
        keys << keypadTop + key->mapTo(keypad, key->rect().center());
    }
    // The point lies above the keypad area, which starts at y = 343, so this tap can't be taken
    // for a key.
    qmxtest::tap(help, QPoint(160, 200));
    ASSERT_TRUE(help->isDismissing());
    // The taps go to places on the keyboard, not to key objects, so marks still lying on top and
    // catching input would lose characters.
    qmxtest::taps(keyboard, keys);
    EXPECT_EQ(keyboard->inputText(), QStringLiteral("0036"));
    EXPECT_TRUE(keyboard->isKeypadRaised());
    qmxtest::waitForAnimations(keyboard, 3000);
    // Index 2 is the key 3: the same point still works after the fade, and "0036" becomes "00363".
    qmxtest::taps(keyboard, {keys.at(2)});
    EXPECT_EQ(keyboard->inputText(), QStringLiteral("00363"));
    delete keyboard;
}

// Look at them: build/test/tests/screenshots/keyboard_*.png.
TEST_F(StockKeyboardTest, Screenshots)
{
    KeyboardDB *db = KeyboardDB::createDateBase();
    const char *recent[] = {"sh600000", "sz000001", "sh601318", "sz300059", "sh000001"};
    // Starts at 10 so that it has two digits without padding. It fills the end of the time text,
    // 10 to 14, which makes the last code, sh000001, the newest pick.
    int minute = 10;
    for (const char *fdm : recent) {
        StockInformation row;
        row.fdm = QString::fromLatin1(fdm);
        row.time = QStringLiteral("202406011230%1").arg(minute++);
        db->saveQueryToHistory(row);
    }
    StockKeyboard *digits = portrait(5);
    // The rows were saved with no more than an fdm and a time, and each of them is still listed.
    ASSERT_EQ(digits->queryResult().size(), 5);
    EXPECT_TRUE(digits->isKeypadRaised());
    EXPECT_EQ(digits->keypad()->geometry().size(), QSize(320, 225));
    EXPECT_EQ(digits->keypad()->parentWidget()->geometry(), QRect(0, 568 - 225, 320, 225));
    qmxtest::screenshot(digits, QStringLiteral("keyboard_digits_history"));

    // type() looks at the keypad in use, so the switch must come before the letters.
    press(digits, StockKeypad::SwitchTag);
    type(digits, "PF");
    qmxtest::waitForAnimations(digits, 3000);
    ASSERT_FALSE(digits->queryResult().isEmpty());
    // On the letter keypad py is searched first, while letters given to the digit keypad go
    // through dm before py.
    EXPECT_EQ(digits->lastSearchFields().first(), "py");
    // The panel follows the height of its keypad: 210 for the letters instead of 225, so its top
    // moves from 343 down to 358.
    EXPECT_EQ(digits->inputViewHost()->panel()->geometry(), QRect(0, 568 - 210, 320, 210));
    qmxtest::screenshot(digits, QStringLiteral("keyboard_letters_pf"));
    // Also stores digits as the last choice, so the landscape keyboard below starts with its
    // digits, which are 95 high.
    press(digits, StockKeypad::SwitchTag);

    press(digits, StockKeypad::ExplainTag);
    qmxtest::waitForAnimations(digits, 3000);
    qmxtest::screenshot(digits, QStringLiteral("keyboard_explanation"));
    delete digits;

    // Turned before the keyboard is created, which then takes the size 568 x 320.
    window->setLandscape(true);
    StockKeyboard *landscape = shown(StockKeyboard::createStockKeyboardForLandscapeWithMatchModel(5));
    EXPECT_EQ(landscape->size(), QSize(568, 320));
    type(landscape, "600");
    qmxtest::waitForAnimations(landscape, 3000);
    // The top is at 320 - 95 = 225, measured on the short side that is now the height.
    EXPECT_EQ(landscape->inputViewHost()->panel()->geometry(), QRect(0, 320 - 95, 568, 95));
    qmxtest::screenshot(landscape, QStringLiteral("keyboard_landscape"));
}

// Opened by name (--open StockKeyboard), the keyboard comes up as its callers show it: presented
// over the start, the keypad up and the recent picks listed.
TEST_F(StockKeyboardTest, OpenedByNameItComesUpWithItsKeypad)
{
    window.reset(); // the program's own window instead
    ui::setAnimationsEnabled(false);
    platform::Services::setAnalytics(std::make_unique<platform::TestAnalytics>());
    // The start route is static state, so it is cleared before and after, and no request from
    // another test gets in.
    StartRoute::reset();
    registerMarketScreens(ui::ScreenRegistry::instance());
    // The request is made before the application exists; the keyboard appears after
    // didFinishLaunching(), which is why the test polls for it below.
    ASSERT_TRUE(StartRoute::openWhenRouted(QStringLiteral("StockKeyboard"), {}));
    auto app = std::make_unique<QMXAppDelegate>();
    ASSERT_TRUE(app->didFinishLaunching());
    QPointer<StockKeyboard> keyboard;
    ASSERT_TRUE(qmxtest::waitFor([&] {
        // Until the keyboard is presented the cast gives null, and the condition keeps waiting.
        keyboard = qobject_cast<StockKeyboard *>(app->navigation()->presentedViewController());
        return keyboard && keyboard->isKeypadRaised();
    }));
    qmxtest::waitForAnimations(keyboard, 3000);
    EXPECT_EQ(app->navigation()->viewControllers().size(), 1) << "presented, not pushed";
    StockKeypad *keypad = keyboard->keypad();
    ASSERT_NE(keypad, nullptr);
    EXPECT_TRUE(keypad->isVisible());
    // Mapped to the window, since the keypad's own position is relative to its panel and would not
    // show where it stands on the screen.
    const QRect onWindow(keypad->mapTo(app->window(), QPoint(0, 0)), keypad->size());
    EXPECT_EQ(onWindow, QRect(0, 568 - 225, 320, 225));
    qmxtest::screenshot(app->window(), QStringLiteral("keyboard_opened_by_name"));

    // A pick closes it.
    type(keyboard, "600000");
    ASSERT_TRUE(qmxtest::waitFor([&] { return !keyboard->queryResult().isEmpty(); }));
    // Picks the first row directly, without the OK key; this is the function that ignores rows
    // outside the list.
    keyboard->keyboardSkip(0);
    // A closed keyboard may be hidden or already freed. The null check comes first, so a freed one
    // is not touched.
    EXPECT_TRUE(qmxtest::waitFor([&] { return keyboard.isNull() || !keyboard->isVisible(); }));

    // The application goes before the routes and services, so that nothing of it is left when they
    // are reset.
    app.reset();
    StartRoute::reset();
    // Clears the presenter for this name, so that later tests don't open the keyboard through it.
    StartRoute::setOpenPresenter(QStringLiteral("StockKeyboard"), nullptr);
    platform::Services::reset();
}
