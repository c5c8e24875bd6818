#pragma once

#include "core/QMXBaseViewController.h"
#include "quiz/RuzevodovirFriendSelector.h"
#include "toolkit/MenuDelegate.h"

#include <QString>
#include <QStringList>

#include <memory>

class QMXDropdownMenu;
class QPushButton;
class RuzevodovirQAndATableView;

// The quiz's rooms ("问 答 室"): the user's games, filtered by the type menu in the title ("最 新",
// "进行中的", "已结束的"), and the new-game key with its menu ("单人模式", "多人模式"). A tapped room
// opens the room page; a started game opens the playing screen. The list reloads when it first
// appears and whenever "indexNeedRefresh" was left in RuzevodovirDict (by a started game or a room
// page), keeping the chosen type and naming it on the type key.
//
// Opened from a message or the feed (a "msg_params" model present), the screen plays the quiz
// music itself and stops it when it goes.
class RuzevodovirQAndAIndex : public QMXBaseViewController, public MenuDelegate, public RuzevodovirFriendSelectorDelegate {
    Q_OBJECT
public:
    static constexpr int TypeMenuTag = 99998;
    static constexpr int BeginMenuTag = 99999;
    static inline const QString StartFailedToast = QStringLiteral("网速不给力，请检查网络！");

    // The type menu's rows, and the type key's title for a type (1 to 3).
    static QStringList typeTitles();
    static QString buttonTitleForType(qint64 type);

    explicit RuzevodovirQAndAIndex(QWidget *parent = nullptr);
    ~RuzevodovirQAndAIndex() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void dropMenuBtnPressed();
    void newGamePressed();
    void menuClicked(QObject *menu, qint64 menuId) override;
    void singlePlayerPressed();
    void multiPlayerPressed();
    // Starts a new game for the players text (the user's id first, then the co-players', by ",").
    void startGame(const QString &players) override;
    void reqMultiRuzevodovirGameStartFinished(const QVariant &reply);
    void reqMultiRuzevodovirGameStartFailed();

    qint64 currentType() const { return m_currentType; }
    bool isMessageComeIn() const { return m_isMessageComeIn; }
    RuzevodovirQAndATableView *qaTableView() const { return m_qaTableView; }
    QPushButton *dropMenuBtn() const { return m_dropMenuBtn; }
    QPushButton *milliNewGameBtn() const { return m_newGameBtn; }
    QMXDropdownMenu *menu() const { return m_menu.get(); }
    QMXDropdownMenu *beginMenu() const { return m_beginMenu.get(); }
    // The co-player picker, made by the first "多人模式" and kept.
    RuzevodovirFriendSelector *friendSelector() const { return m_friendSelector.get(); }

private:
    qint64 m_currentType = 1;
    bool m_isMessageComeIn = false;
    RuzevodovirQAndATableView *m_qaTableView = nullptr;
    QPushButton *m_dropMenuBtn = nullptr;
    QPushButton *m_newGameBtn = nullptr;
    std::unique_ptr<QMXDropdownMenu> m_menu;
    std::unique_ptr<QMXDropdownMenu> m_beginMenu;
    std::unique_ptr<RuzevodovirFriendSelector> m_friendSelector;
};
