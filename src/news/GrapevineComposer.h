#pragma once

// The two rumour composers on one base: a text of at most 140 counted characters with its count,
// the friends chosen in the friend picker (made at first use, keeping its choices), a send button
// ("发 布") and the progress while sending.
// - GrapevineIssueMessage posts a rumour about a stock ("addGrapeVine") to the chosen friends, the
//   rumour market, or both: a rumour that reaches the market goes with its poster hidden
//   (isNamed "1"; type "1" both, "2" friends only with isNamed "0", "3" market only). It can be
//   opened with a friend preset by "msg_params" {"userId", "userName"} (an id that is no number
//   counts as absent); a post sets "GrapevineDict"/"isRefresh" "1" and goes back.
// - GrapevineInquireMessage asks the chosen friends ("addGrapeVineByfrd").
// A reply whose "success" is false is a failure like a transport failure: its toast, the text kept.
#include "core/QMXBaseViewController.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeyboard.h"
#include "toolkit/FriendObjsSelector.h"

#include <QPointer>

#include <functional>

class HPGrowingTextView;
class QMXHttpRequest;
class QLabel;
class QLineEdit;
class QPushButton;

class GrapevineComposer : public QMXBaseViewController, public FriendObjsSelectorDelegate {
    Q_OBJECT
public:
    static constexpr int kLimit = 140;
    static inline const QString SendTitle = QStringLiteral("发 布");

    GrapevineComposer(const QString &caption, const QString &placeHolder, QWidget *parent = nullptr);
    ~GrapevineComposer() override;

    virtual void selectFriendPressed();
    virtual void sendBtnPressed() = 0;
    void FriendObjsSelectorRightButtonClicked(QAbstractButton *button, const QList<FriendBaseItem> &friendlist,
                                              const QString &nameStr, const QString &userIdsStr) override;

    HPGrowingTextView *textView() const { return m_textView; }
    QLabel *textNumLabel() const { return m_textNumLabel; }
    QLineEdit *friednTextField() const { return m_friendField; }
    QPushButton *sendBtn() const { return m_sendBtn; }
    QPushButton *gobackBtn() const { return m_gobackBtn; }
    QString userIds() const { return m_userIds; }
    FriendObjsSelector *selectFriendController() const { return m_selectFriendController; }
    bool isSending() const { return m_sending; }

protected:
    // Closes the keyboard, trims the text (written back) and answers its counted length; -1 (after
    // the toast `tooLong`) above the limit.
    qint64 trimmedCount(const QString &tooLong);
    bool isEmptyText(qint64 count) const;
    void makePicker();
    // `send` sends the request with the two callbacks it is given; the reply goes to `done` unless
    // its "success" is false, which fails like a transport failure.
    using Finish = std::function<void(const QVariant &reply)>;
    using Fail = std::function<void()>;
    void sendRequest(const std::function<QPointer<QMXHttpRequest>(Finish, Fail)> &send, std::function<void()> done,
                     const QString &failedToast);

    QWidget *m_panel = nullptr; // what moves up while typing
    HPGrowingTextView *m_textView = nullptr;
    QLabel *m_textNumLabel = nullptr;
    QLineEdit *m_friendField = nullptr;
    QPushButton *m_friendButton = nullptr;
    QPushButton *m_sendBtn = nullptr;
    QPushButton *m_gobackBtn = nullptr;
    QString m_userIds;
    QString m_placeHolder;
    QPointer<FriendObjsSelector> m_selectFriendController;
    bool m_sending = false;
};

class GrapevineIssueMessage : public GrapevineComposer, public KeyboardSelectDelegate {
    Q_OBJECT
public:
    explicit GrapevineIssueMessage(QWidget *parent = nullptr);
    ~GrapevineIssueMessage() override;

    void viewDidLoad() override;
    void sendFriendCheckBtnPressed();
    void sendMarketCheckBtnPressed();
    void selectFriendPressed() override;
    void selectStockPressed();
    void sendBtnPressed() override;
    void keyboardSelectStock(const StockInformation &info, int position) override;
    // isNamed and type for the chosen targets (both texts empty for none).
    static std::pair<QString, QString> namedAndType(bool toFriends, bool toMarket);

    bool isTransmitToFriend() const { return m_toFriends; }
    bool isTransmitToMarket() const { return m_toMarket; }
    QString stockName() const { return m_stockName; }
    QString fullcode() const { return m_fullcode; }
    QString userIds4MSG() const { return m_userIds4MSG; }
    QLineEdit *stockTextField() const { return m_stockField; }
    QPushButton *sendFriendBtn() const { return m_friendCheck; }
    QPushButton *sendMarketBtn() const { return m_marketCheck; }
    StockKeyboard *keyboard() const { return m_keyboard; }

private:
    void showCheck(QPushButton *box, bool on);

    bool m_toFriends = true;
    bool m_toMarket = true;
    QString m_userIds4MSG;
    QString m_stockName;
    QString m_fullcode;
    QLineEdit *m_stockField = nullptr;
    QPushButton *m_friendCheck = nullptr;
    QPushButton *m_marketCheck = nullptr;
    QPointer<StockKeyboard> m_keyboard;
};

class GrapevineInquireMessage : public GrapevineComposer {
    Q_OBJECT
public:
    explicit GrapevineInquireMessage(QWidget *parent = nullptr);
    void sendBtnPressed() override;
};
