/*
 * Routes taps on text links to screens, web pages or the telephone, and feeds picks from the stock
 * keyboard and the topic picker back into the reply bar. A tap enters through didSelectLink, and a
 * number link may pass through a stock look-up and an alert before it reaches fullcodOnClick. The
 * reply side needs setUpBar before startObserving, since the observers compare against the stored
 * bar. Screen, bar, list and keyboard are held by QPointer, so calls that arrive after one of them
 * is gone do nothing.
 */
#include "community/ThreadLinks.h"

#include "community/ZizidoZiduraNewTabViewController.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/ZizidoZiduraKeys.h"
#include "market/KeyboardDB.h"
#include "market/StockKeyboard.h"
#include "platform/AlertView.h"
#include "platform/EditMenu.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "text/HPGrowingTextView.h"
#include "text/MLEmojiLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "text/WebLink.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <utility>

namespace {

// Both alert callbacks wait this long before they open a screen or the telephone.
constexpr int kDelayMs = 100;

// One function-local slot shared by all instances. It is returned by reference so that
// setStockLookup can swap its content.
ThreadLinks::StockLookup &installedLookup()
{
    static ThreadLinks::StockLookup lookup;
    return lookup;
}

QList<StockInformation> lookUpStocks(const QString &number)
{
    // An installed function gets the number alone, so it has to keep to the limit of three itself.
    if (const ThreadLinks::StockLookup &fake = installedLookup())
        return fake(number);
    KeyboardDB *db = KeyboardDB::createDateBase();
    if (!db)
        return {};
    KeyboardSearchOptions options;
    // Three is enough to tell two hits from more than two, which is all phoneLink needs to know.
    options.limit = 3;
    return db->queryStock(number, options);
}

QString stockButton(const StockInformation &s) { return QStringLiteral("%1 %2").arg(s.fdm.toUpper(), s.jc); }

} // namespace

ThreadLinks::StockLookup ThreadLinks::setStockLookup(StockLookup lookup)
{
    // The previous function is handed back, so a caller can put it in again afterwards.
    return std::exchange(installedLookup(), std::move(lookup));
}

ThreadLinks::ThreadLinks(QMXBaseViewController *screen, Kind kind) : QObject(screen), m_screen(screen), m_kind(kind) {}

ThreadLinks::~ThreadLinks()
{
    stopObserving();
    // The keyboard outlives no screen: it reports to this object.
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
}

// ---- links --------------------------------------------------------------------------------------

void ThreadLinks::didSelectLink(MLEmojiLabel *label, const QString &link, const QVariantMap &detail,
                                const QString &say, qint64 userId)
{
    if (detail.isEmpty() || !m_screen)
        return;
    // The tapped link itself stands in when the detail carries no value. A missing link type
    // becomes -1 below and ends in the default case.
    const QString value = detail.value(QStringLiteral("ClickDetail"), link).toString();
    switch (detail.value(QStringLiteral("ClickLinkType"), -1).toInt()) {
    case MLEmojiLabel::Url:
        if (const QUrl url = webUrl(value); url.isValid())
            platform::Services::urlOpener().openUrl(url);
        return;
    case MLEmojiLabel::PhoneNumber:
        phoneLink(value);
        return;
    case MLEmojiLabel::PoundSign:
        // openNew passes just a screen name, so the topic goes into the shared store, and it must
        // be there before the screen opens. The user id below travels the same way.
        zizidozidura::put(zizidozidura::PlazaSearchTopicText, value);
        openNew(TopicScreen);
        return;
    case MLEmojiLabel::Fullcode:
        fullcodOnClick(value);
        return;
    case MLEmojiLabel::QmxAt:
        zizidozidura::put(zizidozidura::PlazaUserId, value);
        openNew(m_kind == Kind::Thread ? ProfileScreen : PostsScreen);
        return;
    case MLEmojiLabel::LongPress:
        showMenuWithView(label, say, userId);
        return;
    default:
        return;
    }
}

QUrl ThreadLinks::webUrl(const QString &link)
{
    return richtext::webLinkUrl(link);
}

// The size test counts characters, not digits, so "12-345" is looked up too. One hit opens the
// stock and two hits ask which one. No hit, or three, falls through to the call offer. A number of
// any other length offers a call in the post thread and does nothing in the comment thread.
void ThreadLinks::phoneLink(const QString &number)
{
    if (number.size() == 6) {
        m_queryStockArray = lookUpStocks(number);
        if (m_queryStockArray.size() == 1) {
            // Copied out first, because clearing the array destroys the entry it comes from.
            const QString code = m_queryStockArray.first().fdm;
            m_queryStockArray.clear();
            fullcodOnClick(code);
            return;
        }
        // The two hits stay in the member after this returns, since the alert's callback reads
        // them when a button is clicked.
        if (m_queryStockArray.size() == 2) {
            chooseStock(number);
            return;
        }
        m_queryStockArray.clear();
        offerCall(number);
        return;
    }
    if (m_kind == Kind::Thread)
        offerCall(number);
}

void ThreadLinks::chooseStock(const QString &number)
{
    const QString message = m_kind == Kind::Thread ? QStringLiteral("代码 %1 有两条结果,请选择").arg(number)
                                                   : QStringLiteral("%1 有两条结果,请选择").arg(number);
    auto *alert = new ui::AlertView(QStringLiteral("选择股票"), message, QStringLiteral("取消"),
                                    {stockButton(m_queryStockArray.first()), stockButton(m_queryStockArray.last())},
                                    m_screen);
    alert->setTag(ChooseStockTag);
    // The alert belongs to the screen, not to this object, so the guard is tested before any
    // member is touched. Index 1 is the first stock and 2 the second; another index leaves the
    // code empty and opens nothing.
    alert->setClickedCallback([this, guard = QPointer<ThreadLinks>(this)](ui::AlertView &, int index) {
        if (!guard)
            return;
        QString code;
        if (index == 1 && !m_queryStockArray.isEmpty())
            code = m_queryStockArray.first().fdm;
        else if (index == 2 && !m_queryStockArray.isEmpty())
            code = m_queryStockArray.last().fdm;
        m_queryStockArray.clear();
        // With this object as the timer's context, the delayed call is dropped if the object is
        // destroyed during the wait.
        if (!code.isEmpty())
            QTimer::singleShot(kDelayMs, this, [this, code] { fullcodOnClick(code); });
    });
    alert->show();
}

// The alert shows the number as written while the call uses the digits picked from it: "400-800"
// is displayed, "400800" is dialled. Text without ASCII digits raises no alert.
void ThreadLinks::offerCall(const QString &number)
{
    // Only the digits reach the telephone: a number link never dials anything else.
    QString digits;
    for (const QChar c : number)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits.isEmpty())
        return;
    auto *alert = new ui::AlertView(QStringLiteral("呼叫"), QStringLiteral("是否呼叫 %1 ").arg(number),
                                    QStringLiteral("取消"), {QStringLiteral("呼叫")}, m_screen);
    alert->setTag(CallTag);
    alert->setClickedCallback([this, digits, guard = QPointer<ThreadLinks>(this)](ui::AlertView &, int index) {
        if (!guard || index != 1)
            return;
        QTimer::singleShot(kDelayMs, this, [digits] {
            platform::Services::urlOpener().openUrl(QUrl(QStringLiteral("tel:") + digits));
        });
    });
    alert->show();
}

void ThreadLinks::fullcodOnClick(const QString &fullcode)
{
    if (fullcode.isEmpty() || !m_screen)
        return;
    // The index codes are lower case and compared exactly, so the code is lowered first:
    // "SZ399001" becomes "sz399001", found at position 1, and "1" is handed to the index screen.
    const QString code = fullcode.toLower();
    const qsizetype index = IndexCodes.indexOf(code);
    if (index >= 0) {
        m_screen->putValueToParamDictionary(IndexStockModel, QString::number(index), QStringLiteral("quotationStockIndex"));
        m_screen->pageToOrBackWithName(IndexScreen);
        return;
    }
    // The parameters are stored before the page change, so they are in place when the stock screen
    // comes up.
    m_screen->putValueToParamDictionary(QuotationStock, code, QStringLiteral("fullcode"));
    m_screen->putValueToParamDictionary(QuotationStock, 0, QStringLiteral("quotationScrollPage"));
    m_screen->putValueToParamDictionary(QuotationStock, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
    m_screen->pageToOrBackWithName(StockScreen);
}

// A name missing from the registry opens nothing.
void ThreadLinks::openNew(const QString &screen)
{
    if (m_screen && ui::ScreenRegistry::instance().contains(screen))
        m_screen->pageToNotOnlyOnePageWithName(screen);
}

// ---- the copy menu ------------------------------------------------------------------------------

bool ThreadLinks::adminHandOff()
{
    // A maker's tool: only when a setting asks for it and the platform has a handler of its own
    // for the scheme (the desktop's opener answers yes to any scheme, so it never counts).
    platform::UrlOpener &opener = platform::Services::urlOpener();
    return platform::UserDefaults::standard().boolean(ZizidoZiduraNewTabViewController::AdminHandOffSetting)
        && !dynamic_cast<platform::DesktopUrlOpener *>(&opener)
        && opener.canOpenUrl(QUrl(ZizidoZiduraNewTabViewController::AdminScheme + QStringLiteral("://UserId=1")));
}

void ThreadLinks::showMenuWithView(QWidget *view, const QString &say, qint64 userId)
{
    // Stored before the view is checked, so copySelectedMessage has the new text even when no menu
    // can be shown.
    m_copyText = say;
    if (!view)
        return;
    std::vector<ui::EditMenu::Item> items;
    items.push_back({QStringLiteral("复制内容"), [this, guard = QPointer<ThreadLinks>(this)] {
                         if (guard)
                             copySelectedMessage();
                     }});
    if (m_kind == Kind::Thread && adminHandOff()) {
        items.push_back({QStringLiteral("后台管理"), [userId] {
                             platform::Services::urlOpener().openUrl(
                                 QUrl(ZizidoZiduraNewTabViewController::AdminScheme
                                      + QStringLiteral("://UserId=%1").arg(quint64(userId))));
                         }});
    }
    // Anchored at the middle of the view's top edge: a view 300 wide gives the point (150, 0).
    ui::EditMenu::showAt(view, QPoint(view->width() / 2, 0), std::move(items));
}

void ThreadLinks::copySelectedMessage() { QApplication::clipboard()->setText(m_copyText); }

// ---- the reply input ----------------------------------------------------------------------------

void ThreadLinks::setUpBar(SendMsgAndFaceView *bar, QWidget *list)
{
    m_bar = bar;
    m_list = list;
    if (!bar)
        return;
    bar->setMonitorInputStock(true);
    if (m_kind == Kind::Thread) {
        bar->setIsOutOfBottom(true);
        bar->setSpecialObserverKeyArray({QStringLiteral("$"), QStringLiteral("#")});
    } else {
        bar->setSpecialObserverKeyArray({QStringLiteral("$")});
    }
}

void ThreadLinks::startObserving()
{
    // The flag keeps a repeated call from registering a second pair of observers, and lets
    // stopObserving run at any time, including from the destructor.
    if (m_observing)
        return;
    m_observing = true;
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, SendMsgAndFaceDidChangeFrameNotification, [this](const platform::Notification &n) {
        // Only this screen's bar moves its list.
        if (n.userInfo.value(SendMsgAndFaceViewKey).value<QObject *>() != m_bar.data())
            return;
        barFrameChanged(n.userInfo.value(SendMsgAndFaceFrameEndUserInfoKey).toRect());
    });
    center.addObserver(this, SendMsgAndFaceViewSpecialObserverName, [this](const platform::Notification &n) {
        inputSpecial(n.userInfo.value(SendMsgAndFaceViewSpecialKey).toString());
    });
}

void ThreadLinks::stopObserving()
{
    if (!m_observing)
        return;
    m_observing = false;
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, SendMsgAndFaceDidChangeFrameNotification);
    center.removeObserver(this, SendMsgAndFaceViewSpecialObserverName);
}

// A bar top of 500 over a list at y 64 makes the list 436 high. This holds only while both values
// are measured in the same parent's coordinates. A result of zero or less leaves the old height.
void ThreadLinks::barFrameChanged(const QRect &frame)
{
    if (!m_list || !frame.isValid())
        return;
    const int h = frame.top() - m_list->y();
    if (h > 0)
        m_list->resize(m_list->width(), h);
}

void ThreadLinks::inputSpecial(const QString &key)
{
    if (!m_screen)
        return;
    if (key == QLatin1String("$")) {
        // The keyboard is created at the first "$" and reused afterwards. If it has been destroyed
        // meanwhile, the QPointer is null and a new one is made and set up in full.
        if (!m_keyboard) {
            m_keyboard = StockKeyboard::createStockKeyboardWithMatchMode(5);
            m_keyboard->setIsSaveQueryToHistory(true);
            m_keyboard->setIsShowQueryHistory(true);
            m_keyboard->setIsClickOkDimiss(true);
            m_keyboard->setDelegate(this);
        } else {
            m_keyboard->setKeyboardMatchMode(5);
        }
        m_keyboard->showKeyboard();
        return;
    }
    // The comment thread ignores "#" here as well as leaving it out of the bar's observed keys. A
    // change to one place needs the other.
    if (key == QLatin1String("#") && m_kind == Kind::Thread) {
        auto *picker = new ZizidoZiduraInsertTopicVC;
        picker->setTitleText(QStringLiteral("插入话题"));
        picker->setDelegate(this);
        m_screen->pagePresentViewController(picker);
    }
}

// The "$" that opened the keyboard serves as the opening mark, so only the rest is inserted: a
// stock NAME with code sz399001 adds "NAME(SZ399001)$".
void ThreadLinks::keyboardSelectStock(const StockInformation &info, int)
{
    if (m_bar && m_bar->textView())
        m_bar->textView()->insertText(QStringLiteral("%1(%2)$").arg(info.jc, info.fdm.toUpper()));
}

void ThreadLinks::keyboardDismiss(bool) { refocus(); }

void ThreadLinks::insertTopicForString(const QString &text)
{
    // The "#" that opened the picker is already typed.
    if (m_bar && m_bar->textView() && !text.isEmpty())
        m_bar->textView()->insertText(text.mid(1));
}

void ThreadLinks::dismissTopicViewController(bool) { refocus(); }

// Shared by both dismissals, so typing can go on in the bar whether or not something was picked.
void ThreadLinks::refocus()
{
    if (m_bar && m_bar->textView())
        m_bar->textView()->becomeFirstResponder();
}

// "中文ab" counts 1 + 1 + 0.5 + 0.5 = 3, and "abc" counts 1.5, rounded up to 2. Rounding happens
// once, on the sum, so single halves are not lost or inflated.
int ThreadLinks::sayLength(const QString &text)
{
    double n = 0;
    for (const QChar c : text)
        n += QString(c).toUtf8().size() == 3 ? 1.0 : 0.5;
    return int(std::ceil(n));
}

// Voice replies skip the text checks. Otherwise surrounding blanks are trimmed first, so a text of
// spaces counts as empty. Exactly 140 passes: 280 ASCII letters count 140, while 281 give 140.5,
// rounded up to 141, and are refused.
QString ThreadLinks::replyProblem(const QString &text, bool isVoice, qint64 length) const
{
    if (isVoice)
        return {};
    Q_UNUSED(length)
    const int count = sayLength(text.trimmed());
    if (count == 0)
        return m_kind == Kind::Thread ? QStringLiteral("请输入内容或语音...") : QStringLiteral("请输入内容或发表语音...");
    if (count > MaxSay)
        return QStringLiteral("您输入的内容超过140个中文汉字...");
    return {};
}
