/*
 * Puts a SendMsgAndFaceView at the bottom of a 320 x 568 widget and works it with key events sent
 * to its inner text view. BarScreen gives the bar a stock database filled from matchRows and
 * records what comes out: sends go through the delegate into one list, notifications through an
 * observer into another. A test acts on the bar or types, lets the animations settle and then
 * reads the lists or the widgets.
 */
#pragma once

// The input bar on a phone-sized screen, with a stock database of its own and a record of what
// the bar told its screen.
#include "TextFixtures.h"

#include "market/KeyboardDB.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableView.h"
#include "platform/View.h"
#include "support/WidgetHelpers.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/SendMsgAndFaceView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <memory>

namespace inputbartest {

// A stock database with pinyin initials (the bar matches on them).
class MatchStocks {
public:
    using Row = texttest::StockRow;
    explicit MatchStocks(const QList<Row> &rows) : store(texttest::makeStockDatabase(rows, QStringLiteral("match.sqlite3"))) {}
    std::unique_ptr<KeyboardDB> store;
};

// Each row is the code, the code with its market, the name and its initials, such as ZSYH. Four
// codes begin with 60, so a short entry already finds several rows.
inline QList<MatchStocks::Row> matchRows()
{
    return {{"600000", "sh600000", "J", "J"},          {"600036", "sh600036", "招商银行", "ZSYH"},
            {"601318", "sh601318", "中国平安", "ZGPA"}, {"000001", "sz000001", "平安银行", "PAYH"},
            {"000002", "sz000002", "万科A", "WKA"},     {"000100", "sz000100", "TCL科技", "TCLKJ"},
            {"300750", "sz300750", "宁德时代", "NDSD"}, {"600519", "sh600519", "贵州茅台", "GZMT"}};
}

// One call of the send handler. For a voice, text is the name of the MP3 file and length its
// seconds.
struct Sent {
    QString text;
    bool isVoice = false;
    quint64 length = 0;
};

class BarScreen {
public:
    static constexpr int kBarHeight = 48;

    BarScreen() : stocks(matchRows())
    {
        texttest::initBundle();
        screen = std::make_unique<QWidget>();
        screen->setObjectName(QStringLiteral("barScreen"));
        screen->resize(320, 568);
        screen->setAutoFillBackground(true);
        bar = new SendMsgAndFaceView(QRect(0, 568 - kBarHeight, 320, kBarHeight), screen.get());
        bar->setDateBase(stocks.store.get());
        SendMsgAndFaceViewDelegate d;
        d.btnSendMsgOnClick = [this](QAbstractButton *, const QString &text, bool voice, quint64 length) {
            sent.append({text, voice, length});
        };
        bar->setDelegate(d);
        screen->show();
        auto &center = platform::NotificationCenter::defaultCenter();
        // Observing starts after the bar is built and shown, so posts made until then are not in
        // the record.
        for (const QString &name : {SendMsgAndFaceHideEndNotification, SendMsgAndFaceWillShowNotification,
                                    SendMsgAndFaceDidChangeFrameNotification, SendMsgAndFaceViewSpecialObserverName})
            center.addObserver(&observer, name, [this](const platform::Notification &n) { posts << n; });
    }
    ~BarScreen()
    {
        // Done in the destructor's body, while all members still exist, so that whatever resigning
        // sets off can still reach the lists.
        if (bar->textView()->isFirstResponder())
            bar->textView()->resignFirstResponder();
    }

    HPTextViewInternal *inner() const { return bar->textView()->internalTextView(); }
    // Key by key, as the desktop keyboard types (characters beyond ASCII as their text).
    void type(const QString &text)
    {
        // Goes by UTF-16 unit. QTest::keyClick takes a plain char, so other characters are sent as
        // a key press that carries its text, and no release follows.
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(inner(), c.toLatin1());
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(inner(), &press);
            }
        }
    }
    void backspace(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(inner(), Qt::Key_Backspace);
    }
    int postsNamed(const QString &name) const
    {
        int n = 0;
        for (const auto &p : posts)
            n += p.name == name;
        return n;
    }
    // -1 stands for no table at all, which a test can tell from a table of height 0.
    int tableHeight() const { return bar->tvStock() ? bar->tvStock()->height() : -1; }
    void settle() { qmxtest::waitForAnimations(screen.get(), 3000); }

    // Declared before the screen and therefore destroyed after it, because the bar was given a raw
    // pointer to this store.
    MatchStocks stocks;
    std::unique_ptr<QWidget> screen;
    SendMsgAndFaceView *bar = nullptr;
    QList<Sent> sent;
    QObject observer;
    QList<platform::Notification> posts;
};

} // namespace inputbartest
