#pragma once

#include "community/ZizidoZiduraInsertTopicVC.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariantMap>

#include <functional>

class MLEmojiLabel;
class QMXBaseViewController;
class SendMsgAndFaceView;
class QWidget;

// What the post thread and a follow's comment thread share about the texts they show and the
// reply bar under them: taps on links inside a text, the copy menu of a long press, and the reply
// input ("$" opens the stock keyboard and completes a stock mention, "#" the topic picker; the list
// ends where the bar begins; the checks before a reply is sent). One instance per screen, a child
// of it; the two screens differ only in the options below.
//
// Links by kind: 0 a web page (http and https only; "www." is opened as http; any other scheme
// opens nothing); 1 a number: six characters are looked up as a stock (3 at most: one routes, two
// offer "选择股票"), anything else offers the call ("tel:" with the digits only); 4 a topic's posts;
// 5 a stock mention's screen (the four main indexes open the index screen); 6 a user mention;
// 7 the copy menu. A stock routes to the index screen or the stock screen, back to one already
// on the stack.
class ThreadLinks : public QObject, public KeyboardSelectDelegate, public ZizidoZiduraInsertTopicDelegate {
    Q_OBJECT
public:
    enum class Kind {
        Thread,        // the post thread: calls any number, "#" picks a topic, mentions open the profile
        CommentThread, // the comment thread: calls only six-character numbers, mentions open the posts
    };
    static inline const QStringList IndexCodes = {QStringLiteral("sh000001"), QStringLiteral("sz399001"),
                                                  QStringLiteral("sz399005"), QStringLiteral("sz399006")};
    static inline const QString IndexScreen = QStringLiteral("IndexViewController");
    static inline const QString StockScreen = QStringLiteral("StockViewController");
    static inline const QString TopicScreen = QStringLiteral("ZizidoZiduraSearchTopicVC");
    static inline const QString ProfileScreen = QStringLiteral("ZizidoZiduraUserProfileViewController");
    static inline const QString PostsScreen = QStringLiteral("ZizidoZiduraPlazaAllCreateViewController");
    static constexpr int ChooseStockTag = 350;
    static constexpr int CallTag = 351;
    static constexpr int MaxSay = 140;

    // The stocks of a six-character number (at most three); tests replace it. An empty function
    // restores the stock database's look-up.
    using StockLookup = std::function<QList<StockInformation>(const QString &number)>;
    static StockLookup setStockLookup(StockLookup lookup);

    ThreadLinks(QMXBaseViewController *screen, Kind kind);
    ~ThreadLinks() override;

    Kind kind() const { return m_kind; }

    // ---- links ----
    // A link tapped in a text (or a long press on it, kind 7). `say` and `userId` are of the
    // record the text belongs to (for the copy menu).
    void didSelectLink(MLEmojiLabel *label, const QString &link, const QVariantMap &detail, const QString &say,
                       qint64 userId);
    // Opens the stock screen (or the index screen) for a full code; nothing for an empty code.
    void fullcodOnClick(const QString &fullcode);
    // A web address as it opens, or an empty URL when it must not open.
    static QUrl webUrl(const QString &link);
    const QList<StockInformation> &queryStockArray() const { return m_queryStockArray; }

    // ---- the copy menu ----
    // "复制内容" (and "后台管理" in the thread, when the hand-off to the administration
    // application is switched on) at `view`.
    void showMenuWithView(QWidget *view, const QString &say, qint64 userId);
    void copySelectedMessage();
    QString copyText() const { return m_copyText; }
    static bool adminHandOff();

    // ---- the reply input ----
    // Sets the bar up (stocks offered while typing; "$", and "#" in the thread, announced) and the
    // list that ends where the bar begins. Call once, at load.
    void setUpBar(SendMsgAndFaceView *bar, QWidget *list);
    // While the screen shows: the bar's frame and special-character notifications.
    void startObserving();
    void stopObserving();
    // A typed special character ("$" or "#").
    void inputSpecial(const QString &key);
    // The bar moved: the list's height becomes the bar's top minus the list's top.
    void barFrameChanged(const QRect &frame);
    StockKeyboard *keyboard() const { return m_keyboard; }
    // The check before a reply is sent: the toast text, empty when the reply may go.
    QString replyProblem(const QString &text, bool isVoice, qint64 length) const;
    // The bar's count of a text: a character whose UTF-8 form has 3 bytes counts 1, others one
    // half, the sum rounded up.
    static int sayLength(const QString &text);

    void keyboardSelectStock(const StockInformation &info, int position) override;
    void keyboardDismiss(bool afterPick) override;
    void insertTopicForString(const QString &text) override;
    void dismissTopicViewController(bool chosen) override;

private:
    void phoneLink(const QString &number);
    void offerCall(const QString &number);
    void chooseStock(const QString &number);
    void openNew(const QString &screen);
    void refocus();

    QPointer<QMXBaseViewController> m_screen;
    Kind m_kind;
    QList<StockInformation> m_queryStockArray;
    QString m_copyText;
    QPointer<SendMsgAndFaceView> m_bar;
    QPointer<QWidget> m_list;
    QPointer<StockKeyboard> m_keyboard;
    bool m_observing = false;
};
