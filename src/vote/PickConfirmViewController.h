#pragma once

// Confirming the kept stock of a stock-pick vote: the stock, the friends who kept it too (a strip
// of avatars; more voters on their own page) and a required comment of at most 140 counted
// characters, sent with the vote. A sent vote leads to the vote page, which reloads the list
// behind it; back restarts the picking.
//
// One vote request at a time. A reply whose "success" is false is a refusal: its "message" (else
// the failure text) shows and the comment stays for another try; a reply without "success"
// counts as done. The friends' strip is cleared before it is filled again on each appearance.
#include "vote/RoraduroComponent.h"

#include "core/QMXBaseViewController.h"

#include <QList>

class HPGrowingTextView;
class QLabel;
class QPushButton;
class QMXScrollView;

class PickConfirmViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString TooLongToast = QStringLiteral("超过字数限制!");
    static inline const QString EmptyToast = QStringLiteral("请输入文字");
    static inline const QString SentToast = QStringLiteral("发表成功");
    static inline const QString SendFailedToast = QStringLiteral("发表失败，请检查网络");
    static inline const QString FriendsFailedToast = QStringLiteral("获取投票给该股票的好友列表失败");
    static inline const QString VotersScreen = QStringLiteral("RoraduroVotersViewController");
    static inline const QString VoteScreen = QStringLiteral("PickDetailViewController");
    static constexpr qint64 kMaxCount = 140;

    explicit PickConfirmViewController(QWidget *parent = nullptr);
    ~PickConfirmViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void goBack() override;

    void sendPressed();
    void moreVotersPressed();
    void beginEditing();
    void endEditing();

    RoraduroItem confirmItem() const { return m_confirmItem; }
    RoraduroItem componentItem() const { return m_componentItem; }
    const RoraduroList &friendList() const { return m_friendList; }
    QString theSendStr() const { return m_theSendStr; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool bSendFinished() const { return m_bSendFinished; }
    QLabel *lbPickStockName() const { return m_lbPickStockName; }
    HPGrowingTextView *inputTextView() const { return m_inputTextView; }
    QLabel *wordCountLabel() const { return m_wordCountLabel; }
    QMXScrollView *textScrollView() const { return m_textScrollView; }
    QMXScrollView *votersView() const { return m_votersView; }
    const QList<QWidget *> &voterCells() const { return m_voterCells; }

private:
    void loadFriends();
    void friendsArrived(const QVariant &reply);
    void friendsFailed();
    void sendArrived(const QVariant &reply);
    void sendFailed(const QString &text);

    RoraduroItem m_confirmItem;
    RoraduroItem m_componentItem;
    RoraduroList m_friendList;
    QString m_theSendStr;
    bool m_bReqFinished = true;
    bool m_bSendFinished = true;
    QLabel *m_lbPickStockName = nullptr;
    HPGrowingTextView *m_inputTextView = nullptr;
    QLabel *m_wordCountLabel = nullptr;
    QMXScrollView *m_textScrollView = nullptr;
    QMXScrollView *m_votersView = nullptr;
    QList<QWidget *> m_voterCells;
};
