#pragma once

// The team PK's avatar: the picture (a StockTeamPKImage, 0.95 of the view, centred) with the VIP
// badge on the top right quarter, and a tap that opens the player card of the tapped player
// (StockTeamPKHeadInfoView) over the top screen instead of the friend's home page.
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXImageAndDownFile.h"

class StockTeamPKImage : public QMXImageAndDownFile {
    Q_OBJECT
public:
    using QMXImageAndDownFile::QMXImageAndDownFile;
    using QMXImageAndDownFile::showImageViewWithURL;

    // Keeps the name, then shows the picture as an avatar of `userId` (touchable or not).
    void showImageViewWithURL(const QString &url, bool canTouch, const QString &userId, const QString &name,
                              bool isCornerRadius);
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // The player's id in an avatar path: after `apiBase` + "images/user/", "1" for the assistant's
    // ("smallsecretary") pictures, else the digits between the first "_" and the first "."; empty
    // when the path lacks the prefix or is a default picture.
    static QString userIdFromPath(const QString &path, const QString &apiBase);

    // The tap: works the id out of the path when none was given, then opens the player's card.
    void headImageOntouchesEnd() override;

private:
    QString m_name;
};

class StockTeamPKHeadView : public QMXHeadView {
    Q_OBJECT
public:
    explicit StockTeamPKHeadView(QWidget *parent = nullptr);
    explicit StockTeamPKHeadView(const QRect &frame, QWidget *parent = nullptr);

    // The picture of the player, touchable or not; the VIP badge by `userLevel` (1 shows it, 0
    // hides it, other values leave it).
    void showImageViewWithURL(const QString &url, bool canTouch, const QString &userId, const QString &name,
                              bool isCornerRadius, qint64 userLevel);
    StockTeamPKImage *pkImageView() const { return m_pkImageView; }
    void setPkImageView(StockTeamPKImage *view);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initilization();
    void layoutPicture();

    StockTeamPKImage *m_pkImageView = nullptr;
};
