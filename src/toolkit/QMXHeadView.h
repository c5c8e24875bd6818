#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QMXImageAndDownFile;
class UserInfo;

// The avatar of lists, cells and profiles: a remote picture view at 95 % of the size, centred, with
// a VIP badge on the top right quarter shown for user level 1.
class QMXHeadView : public QWidget {
    Q_OBJECT
public:
    static inline const QString VipImage = QStringLiteral("qmxpublic_logo_vip");

    explicit QMXHeadView(QWidget *parent = nullptr);
    explicit QMXHeadView(const QRect &frame, QWidget *parent = nullptr);

    // Level 1 shows the badge, 0 hides it, any other level leaves it as it is.
    void setIsHiddenAccordingToUserLevel(qint64 level);

    void showImageViewWithURL(const QString &url, bool canTouch, bool isCornerRadius, qint64 userLevel);
    void showImageViewWithURL(const QString &url, bool canTouch, const QString &userId, bool isCornerRadius,
                              qint64 userLevel);
    void showImageViewWithURL(const QString &url, const QString &userId, qint64 userLevel, int showType);
    // A null record counts as level 0 with an empty URL and user id.
    void showImageViewWithUserInfo(const UserInfo *user, int showType);
    void showImageViewWithUserInfo(const UserInfo *user, bool canTouch);
    void showImageViewWithUserInfo(const UserInfo *user, bool canTouch, bool isCornerRadius);

    QMXImageAndDownFile *imageView() const { return m_imageView; }
    QLabel *vipImageView() const { return m_vipImageView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initilization();
    void layoutParts();

    QLabel *m_vipImageView = nullptr;
    QMXImageAndDownFile *m_imageView = nullptr;
};
