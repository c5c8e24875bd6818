#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

class DrawKLine;
class QCheckBox;
class QLineEdit;
class QMXHeadView;
class QPushButton;
class QTableWidget;
class QTimer;
class QWidget;

// Pictures shown one after another on a label, endlessly, each for an equal share of the period.
// It runs on a Qt timer of its own (an animation, not a game timer); the frames are loaded from
// the bundle on the main thread when they are set.
class FrameAnimation : public QObject {
    Q_OBJECT
public:
    FrameAnimation(QLabel *label, QObject *parent = nullptr);
    // Bundle names; a name given as "name.jpg" or "name.png" finds the bundle's "name".
    void setFrames(const QStringList &names, double seconds);
    QStringList frameNames() const { return m_names; }
    void start();
    void stop();
    bool isAnimating() const;
    int currentFrame() const { return m_index; }
    // Shows the next frame (the timer's tick).
    void step();

private:
    QPointer<QLabel> m_label;
    QStringList m_names;
    QList<QPixmap> m_frames;
    QTimer *m_timer = nullptr;
    int m_index = -1;
};

// The views of the public game room, laid out on the turned window. Every outlet of the room is here;
// the room wires the actions.
struct PublicRoomViews {
    // The clear space between a player's name and score in the top bar: without it a name and a
    // yield read as one run ("溪石老股民2.03%").
    static constexpr int NameScoreGap = 8;

    // match panel
    QWidget *matchView = nullptr;
    QMXHeadView *ivSelfBig = nullptr;
    QMXHeadView *ivAdversaryBig = nullptr;
    QLabel *adversarySearch = nullptr; // the search animation over ivAdversaryBig
    QLabel *lbSelfNameBig = nullptr;
    QLabel *lbAdversaryNameBig = nullptr;
    QLabel *lbSelfHonor = nullptr;
    QLabel *lbAdversaryHonor = nullptr;
    QLabel *lbWait = nullptr;
    QPushButton *btnMatch = nullptr;
    QPushButton *btnCancelMath = nullptr;
    // top bar
    QMXHeadView *ivSelf = nullptr;
    QMXHeadView *ivAdversary = nullptr;
    QLabel *lbSelfName = nullptr;
    QLabel *lbSelfScore = nullptr;
    QLabel *lbSelfTransactionType = nullptr;
    QLabel *lbAdversaryName = nullptr;
    QLabel *lbAdversaryScore = nullptr;
    QLabel *lbShowRealprice = nullptr;
    QPushButton *cheatTarget = nullptr; // the developer panel's tap target
    // chart
    DrawKLine *klineView = nullptr;
    QLabel *ivProgress = nullptr;
    QLabel *ivDot = nullptr;
    // play buttons
    QPushButton *btnBuy = nullptr;
    QPushButton *btnSell = nullptr;
    QPushButton *btnFace = nullptr;
    QPushButton *btnEndPlayGame = nullptr;
    // quick chat
    QTableWidget *tvQuick = nullptr;
    QLabel *lbQuick = nullptr;
    // recovery
    QPushButton *btnWait = nullptr;
    // entry-code panel
    QWidget *captchaView = nullptr;
    QLabel *lbCaptchaName = nullptr;
    QLineEdit *tfCaptcha = nullptr;
    QPushButton *btnCaptchaOk = nullptr;
    QPushButton *btnCaptchaCancel = nullptr;
    QPushButton *btnGetCaptcha = nullptr;
    // end panel
    QWidget *endGameView = nullptr;
    QWidget *endBgView = nullptr;
    QLabel *ivEndIcon = nullptr;
    QLabel *lbShowUpdate = nullptr;
    QLabel *lbEndShow = nullptr;
    QLabel *lbEndShowNum = nullptr;
    QLabel *lbEndShowKLine = nullptr;
    QMXHeadView *ivEndSelfHeader = nullptr;
    QLabel *lbEndSelfName = nullptr;
    QLabel *lbEndSelfScore = nullptr;
    QMXHeadView *ivEndAdversaryHeader = nullptr;
    QLabel *lbEndAdversaryName = nullptr;
    QLabel *lbEndAdversaryScore = nullptr;
    QPushButton *btnShareWeibo = nullptr;
    QPushButton *btnSharePengyou = nullptr;
    QPushButton *btnShareWeixin = nullptr;
    QPushButton *btnEndCancel = nullptr; // leaves the end panel and the room
    // developer panel
    QWidget *cheatView = nullptr;
    QCheckBox *stCheat = nullptr;
    QCheckBox *stAuto = nullptr;
    QCheckBox *stCaptcha = nullptr;
    QPushButton *btnCheatOk = nullptr;
    QPushButton *btnCheatCancel = nullptr;
    // present, unused
    QWidget *shareView = nullptr;
    QLabel *lbGameRule = nullptr;
    QWidget *winView = nullptr;

    // Builds every view into `room`, a turned window of the given size.
    void build(QWidget *room, int width, int height);
};
