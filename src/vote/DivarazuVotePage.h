#pragma once

// The market vote itself: the day's tips, a rise and a drop key that open the reason screen with
// the chosen direction, the invitation and the quick look at the index, and a menu (invite, the
// date panel for a past day's result, the bullish-sentiment chart, the billboard). Back and
// swipe-back leave this screen and the entry screen together.
#include "core/QMXBaseViewController.h"
#include "toolkit/MenuDelegate.h"
#include "vote/DivarazuHistoryPage.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class QMXDropdownMenu;

class DivarazuVotePage : public QMXBaseViewController, public MenuDelegate, public DivarazuHistoryPageDelegate {
    Q_OBJECT
public:
    static inline const QString DefaultTips = QStringLiteral("明天的大盘，你看涨还是看跌？");

    explicit DivarazuVotePage(QWidget *parent = nullptr);
    ~DivarazuVotePage() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool gestureDragBack() override;
    void goBack() override;

    void riseButtonPressed();
    void dropButtonPressed();
    void menuButtonPressed();
    void inviteButtonPressed();
    void quickLookButtonPressed();
    void showHistoryPage();

    void menuClicked(QObject *menu, qint64 menuId) override;
    void historyBackButtonPress(QPushButton *button) override;
    void historyCheckButtonPress(QPushButton *button) override;

    QLabel *tipsLabel() const { return m_tipsLabel; }
    QPushButton *riseButton() const { return m_rise; }
    QPushButton *dropButton() const { return m_drop; }
    QPushButton *menuButton() const { return m_menuButton; }
    QMXDropdownMenu *menu() const { return m_menu.get(); }
    DivarazuHistoryPage *historyPage() const { return m_history; }

private:
    QLabel *m_tipsLabel = nullptr;
    QPushButton *m_rise = nullptr;
    QPushButton *m_drop = nullptr;
    QPushButton *m_menuButton = nullptr;
    QPushButton *m_invite = nullptr;
    QPushButton *m_quickLook = nullptr;
    std::unique_ptr<QMXDropdownMenu> m_menu;
    QPointer<DivarazuHistoryPage> m_history;
};
