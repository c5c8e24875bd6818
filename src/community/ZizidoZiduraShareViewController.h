#pragma once

#include "community/ZizidoZiduraComposerBase.h"

#include <QPointer>

class QLabel;
class QMXImageAndDownFile;

// Posts an item of another feature (a newspaper or news article, a calendar item, a talk-show
// issue, a contest page ...) into the community as a "share" post: a card with the item's icon,
// title and summary under the user's comment. The sharing helper puts the item into the
// community's parameter-cache model and opens this screen by name; the item's fields are read
// once, forwarded unchanged and removed from the model. The comment editor is the post composer's
// (ZizidoZiduraComposerBase) without pictures; the comment is counted as typed, untrimmed, and
// may be at most 140 long. Shares the 120-second rule with the post composer.
class ZizidoZiduraShareViewController : public ZizidoZiduraComposerBase {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 140;
    static inline const QString TooLong = QStringLiteral("字数超过限制...");
    static inline const QString ShareOk = QStringLiteral("分享成功......");
    static inline const QString ShareFailed = QStringLiteral("分享失败......");

    explicit ZizidoZiduraShareViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraShareViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The message that refuses the comment, "" when it may be sent.
    static QString lengthRefusal(const QString &comment);

    void sendAction() override;
    void backAction() override;
    void sendShareHttpFinish(const QVariant &reply);
    void sendShareHttpFalid();

    bool sending() const { return !m_request.isNull(); }
    QString shareTitle() const { return m_shareTitle; }
    QString shareContent() const { return m_shareContent; }
    QString shareIcon() const { return m_shareIcon; }
    QString shareType() const { return m_shareType; }
    QString cls() const { return m_cls; }
    QString pkg() const { return m_pkg; }
    QString pView() const { return m_pView; }
    QString param() const { return m_param; }
    QWidget *shareView() const { return m_shareView; }
    QLabel *lbShareTitle() const { return m_lbShareTitle; }
    QLabel *lbContent() const { return m_lbContent; }
    QMXImageAndDownFile *ivShareIcon() const { return m_ivShareIcon; }

protected:
    int layoutInputArea() override;

private:
    void readItem();

    QWidget *m_shareView = nullptr;
    QMXImageAndDownFile *m_ivShareIcon = nullptr;
    QLabel *m_lbShareTitle = nullptr;
    QLabel *m_lbContent = nullptr;
    QString m_shareTitle, m_shareContent, m_shareIcon, m_shareType, m_cls, m_pkg, m_pView, m_param;
};
