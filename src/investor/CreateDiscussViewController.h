#pragma once

// The composer of a new post of the game's discussion board: a text of at most 140 counted
// characters. It works on the list screen's own list ("discussList"): the posts the reply brings
// (those newer than the list's newest, the new one included) go on its top, and after a post the
// server took it puts "sendFinish" and goes back. After a refusal or a failure the send key works
// again, so the same text can be sent once more.
#include "investor/InvestorParsers.h"
#include "investor/InvestorRecords.h"

#include "core/QMXBaseViewController.h"

#include <memory>

class HPGrowingTextView;
class QPushButton;

class CreateDiscussViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString EmptyToast = QStringLiteral("评论内容不能为空,请输入评论!");
    static inline const QString TooLongToast = QStringLiteral("评论内容超过140个中文,请输入评论!");
    static inline const QString RefusedToast = QStringLiteral("发表评论失败...");
    static constexpr qint64 kMaxLength = 140;

    explicit CreateDiscussViewController(QWidget *parent = nullptr);
    ~CreateDiscussViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void sendAction();
    void addDiscussFinish(const QVariant &reply);
    void addDiscussFalid();

    HPGrowingTextView *msgView() const { return m_msgView; }
    QPushButton *btnSend() const { return m_btnSend; }
    const std::shared_ptr<QList<std::shared_ptr<Comment>>> &discussArray() const { return m_discussArray; }

private:
    bool m_isShow = false;
    std::shared_ptr<QList<std::shared_ptr<Comment>>> m_discussArray;
    CommentParser m_commentParser;
    HPGrowingTextView *m_msgView = nullptr;
    QPushButton *m_btnSend = nullptr;
};
