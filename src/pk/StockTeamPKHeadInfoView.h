#pragma once

// The player card: a pop-up over the current screen with any player's standing in the team PK
// (avatar, name in his level's colour, wins, losses, average gain, points, level). It slides down
// from above over a dimmed ground and closes on a tap on the ground or on its close key, freeing
// itself. It opens with what the avatar knew (id, name, picture) and fills in the rest from one
// "getUserInfo" at a time; a failure keeps what it showed.
#include "core/QMXBaseView.h"

#include <QPointer>
#include <QVariant>

class QLabel;
class QMXActivityIndicator;
class QMXHeadView;
class QPushButton;

// The sliding carrier of the card's content: it takes its content's size at (0, 0), and slides
// down into place (0.4 s) when it is added to a view.
class TopInfoView : public QWidget {
    Q_OBJECT
public:
    static constexpr double SlideSeconds = 0.4;

    // Holds `view`; the container gets its width and height.
    explicit TopInfoView(QWidget *view, QWidget *parent = nullptr);
    QWidget *content() const { return m_content; }
    // Where the carrier rests once it has slid in: its y there.
    void setRestY(int y) { m_restY = y; }
    // Slides up by its height while fading to 0.3, then frees itself.
    void removeView();

protected:
    bool event(QEvent *event) override;

private:
    void slideIn();

    QWidget *m_content;
    int m_restY = 0;
};

class StockTeamPKHeadInfoView : public QMXBaseView {
    Q_OBJECT
public:
    enum Tag {
        AvatarTag = 100,
        NameTag = 101,
        WinTag = 102,
        LostTag = 103,
        RateTag = 104,
        PointsTag = 105,
        SpinnerTag = 106,
        CloseTag = 107,
        LevelTag = 109,
    };
    static constexpr int ContentWidth = 280;
    static constexpr int ContentHeight = 190;
    static constexpr double MaskAlpha = 0.3;

    explicit StockTeamPKHeadInfoView(const QRect &frame, QWidget *parent = nullptr);
    ~StockTeamPKHeadInfoView() override;

    // Adds the ground (fading in to 0.3 in 0.4 s) and the card.
    void showTopView();
    // The player it opened with: avatar, name at level 0, then his standing asked for.
    void setInfo(const QString &userId, const QString &name, const QString &headUrl);
    // Closes: the ground fades out in 0.45 s and the card frees itself.
    void removeView();
    void handleTapGesture();
    // One request at a time.
    void requestUserInfo(const QString &userId);
    void requestUserInfoFinished(const QVariant &reply);
    void requestUserInfoFailed();

    QWidget *baseView() const { return m_baseView; }
    TopInfoView *topView() const { return m_topView; }
    QWidget *mask() const { return m_mask; }
    bool isRequesting() const { return !m_bReqFinished; }

private:
    QWidget *m_baseView = nullptr;
    QPointer<TopInfoView> m_topView;
    QWidget *m_mask = nullptr;
    QMXHeadView *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_win = nullptr;
    QLabel *m_lost = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_points = nullptr;
    QLabel *m_level = nullptr;
    QMXActivityIndicator *m_spinner = nullptr;
    QPushButton *m_close = nullptr;
    bool m_bReqFinished = true;
    bool m_closing = false;
};
