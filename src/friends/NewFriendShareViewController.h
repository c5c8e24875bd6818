#pragma once

#include "core/ShareCard.h"
#include "text/TextComposerBase.h"

#include <QPointer>

class QLabel;
class QMXHttpRequest;
class QMXImageAndDownFile;
class QPushButton;
class QWidget;

// Posts an item of another feature (an article, a talk show, a contest...) into the friends' feed
// as a card with the user's comment. The sharing screen leaves the card in the parameter cache
// (zizidozidura::putShareCard) and opens this screen by name; the screen shows the card, takes
// the comment with faces and stock mentions and sends one "share" post. The icon is only shown;
// everything else goes as the sharing screen gave it. An empty comment is sent as "转发"; a comment
// is never trimmed; over 140 counted characters it is refused here.
class NewFriendShareViewController : public TextComposerBase {
    Q_OBJECT
public:
    static constexpr qint64 kMaxLength = 140;
    static inline const QString Placeholder = QStringLiteral("转发理由是.....");
    static inline const QString DefaultComment = QStringLiteral("转发");
    static inline const QString TooLong = QStringLiteral("字数超过限制...");
    static inline const QString ShareOk = QStringLiteral("分享成功......");
    static inline const QString ShareFailed = QStringLiteral("分享失败......");

    explicit NewFriendShareViewController(QWidget *parent = nullptr);
    ~NewFriendShareViewController() override;

    void viewDidLoad() override;

    void sendAction() override;
    void backAction() override;
    void sendShareHttpFinish(const QVariant &reply);
    void sendShareHttpFalid();

    const zizidozidura::ShareCard &card() const { return m_card; }
    QWidget *shareView() const { return m_shareView; }
    QLabel *lbShareTitle() const { return m_lbShareTitle; }
    QLabel *lbContent() const { return m_lbContent; }
    QMXImageAndDownFile *ivShareIcon() const { return m_ivShareIcon; }
    bool sending() const { return !m_request.isNull(); }

private:
    zizidozidura::ShareCard m_card;
    QWidget *m_shareView = nullptr;
    QLabel *m_lbShareTitle = nullptr;
    QLabel *m_lbContent = nullptr;
    QMXImageAndDownFile *m_ivShareIcon = nullptr;
    QPointer<QMXHttpRequest> m_request;
};
