#pragma once

#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"

#include <QPointer>
#include <QRect>
#include <QString>

class HPGrowingTextView;
class QPushButton;
class SendMsgAndFaceView;
class StockKeyboard;
namespace ui {
class AlertView;
}

// What a composer screen built on the growing text view shares: the text view (a fixed box of
// four lines, a placeholder, a counted limit), the input bar behind it that lends its face picker
// and its stock matching while typing (the bar's own field is replaced by the screen's text view
// and the bar itself stays out of sight), the grey accessory bar above the keyboard with its keys,
// the stock keyboard that inserts "$short name(FULL CODE)$" at the caret, the face key that swaps
// the keyboard for the face picker, and the alert that follows a successful post when the sharing
// screen asked for it ("去好友圈查看" opens the friends' feed, "回到之前页面" leaves).
//
// A subclass builds its title bar and send key, calls setUpEditor() in viewDidLoad, adds its keys
// with addAccessoryKey(), and implements sendAction() and backAction(). Main thread only.
class TextComposerBase : public QMXBaseViewController, public KeyboardSelectDelegate {
    Q_OBJECT
public:
    static constexpr int kAccessoryHeight = 44;
    static constexpr int kAccessoryKeySide = 44;
    // How far the bar's stock matches are moved down over the composer's own layout.
    static constexpr int kStockViewIsolation = -48;
    static inline const QString RefreshHeaderModel = QStringLiteral("RefreshHeader");
    static inline const QString AfterPostTitle = QStringLiteral("分享到好友圈成功");
    static inline const QString GoToFeedTitle = QStringLiteral("去好友圈查看");
    static inline const QString StayTitle = QStringLiteral("回到之前页面");
    static inline const QString FeedScreen = QStringLiteral("NewFriendViewController");
    // The stock mention a pick inserts.
    static QString stockMention(const QString &shortName, const QString &fullCode);
    // The height of a field of four lines at `top`, or of fewer (at least two) when `below` points
    // under it would otherwise lie under the accessory bar over the keyboard on this window.
    static int fieldHeight(int top, int below);

    explicit TextComposerBase(QWidget *parent = nullptr);
    ~TextComposerBase() override;

    void viewDidAppear(bool animated) override;

    virtual void sendAction() = 0;
    virtual void backAction() = 0;

    // ---- the accessory bar's keys ----
    // Opens the stock keyboard (made on first use), shown a moment after the text view gave up the
    // keyboard; `presentModally` presents it over a rotated navigation instead.
    void insertStockAction(bool presentModally = false);
    // The face key: the face picker in the keyboard's place while it is selected, the keyboard again
    // otherwise.
    void hideFaceView();
    void keyboardSelectStock(const StockInformation &info, int position) override;
    void keyboardDismiss(bool afterPick) override;

    // The after-post alert's choice: 0 "去好友圈查看", 1 "回到之前页面".
    void afterPostAlertClicked(int index);

    HPGrowingTextView *textView() const { return m_textView; }
    SendMsgAndFaceView *msgView() const { return m_msgView; }
    QWidget *accessoryBar() const { return m_accessory; }
    QPushButton *btnSend() const { return m_btnSend; }
    QPushButton *btnFace() const { return m_btnFace; }
    StockKeyboard *stockKeyboard() const;
    ui::AlertView *afterPostAlert() const;
    bool isShowBackAlertView() const { return m_isShowBackAlertView; }
    bool posted() const { return m_posted; }

protected:
    // The text view at `frame` (as many lines as its height holds) with its limit and placeholder,
    // the input bar behind it, and the accessory bar. `showCount` keeps the text view's count label.
    void setUpEditor(const QRect &frame, qint64 limit, const QString &placeholder, bool showCount);
    // A key of the accessory bar at x, showing the bundle picture (its selected picture when the
    // key is checked; the text when a picture is missing).
    QPushButton *addAccessoryKey(const QString &objectName, const QString &icon, const QString &selectedIcon,
                                 const QString &text, int x);
    void setSendButton(QPushButton *button) { m_btnSend = button; }
    // Places the accessory bar on the keyboard's top edge (the screen's bottom when no keyboard).
    virtual void layoutAccessory();
    // The input bar hides the face picker and the keyboard; the face key is no longer selected.
    void hideFaceAndKeyboard();
    // Marks the whole feed for a refresh when it shows next.
    static void markFeedForRefresh();
    void showAfterPostAlert();
    // The text view takes the keyboard after `ms` milliseconds.
    void focusTextLater(int ms);

    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    bool m_isShowBackAlertView = false;
    bool m_posted = false;
    bool m_shown = false;

private:
    HPGrowingTextView *m_textView = nullptr;
    SendMsgAndFaceView *m_msgView = nullptr;
    QWidget *m_accessory = nullptr;
    QPushButton *m_btnSend = nullptr;
    QPushButton *m_btnFace = nullptr;
    QPointer<QWidget> m_inputView; // the text view's normal input view (none: the keyboard)
    QPointer<StockKeyboard> m_keyboard;
    QPointer<ui::AlertView> m_afterPostAlert;
    int m_keyboardTop = -1;
};
