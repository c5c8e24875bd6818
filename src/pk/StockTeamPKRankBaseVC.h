#pragma once

// What the team PK's two rankings share: the title bar with the share key (menu type 3, carried
// out by TeamPkSharer), one plain list below it, and being the target of a server message: a
// message's "msg_params" JSON text with "userId" switches the screen to that user for the rest of
// its life (`bCheckOthers` is never turned off again).
#include "pk/StockTeamPKBaseVC.h"
#include "pk/TeamPkSharing.h"

#include "stock/StockArticleTitleBar.h"

#include "platform/TableView.h"
#include "toolkit/WBShareButton.h"

class QLabel;

class StockTeamPKRankBaseVC : public StockTeamPKBaseVC,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public WBShareButtonDelegate,
                              public WeiboFriendDelegate {
    Q_OBJECT
public:
    static inline const QString MsgParams = QStringLiteral("msg_params");

    StockTeamPKRankBaseVC(const QString &caption, QWidget *parent = nullptr);
    ~StockTeamPKRankBaseVC() override;

    // A place's medal picture (1 gold, 2 silver, 3 bronze), else empty.
    static QString medalPicture(qint64 place);

    bool bCheckOthers() const { return m_bCheckOthers; }
    QString taUserId() const { return m_taUserId; }
    WBShareButton *shareBtn() const { return m_shareBtn; }
    QLabel *titleLabel() const { return m_titleBar.caption; }
    // The user whose ranking is shown: the message's user, else the signed-in one.
    QString rankUserId() const;
    QString myUserId() const;

    // The share text of what the screen shows now.
    virtual QString getCompetitionShareText() const = 0;

    void WBShareBtnMenuOnClick(int row) override;
    void weiboFriendLoginFinish() override;
    void weiboFriendError(int code) override;

protected:
    // Whether a server message waits for this screen.
    bool hasMsgParams() const;
    // Takes the message's "userId" (when its JSON reads and names one), switches to that user and
    // drops the message. False when there was no message.
    bool takeMsgParams();
    // The list under the title bar, the screen its data source and delegate.
    ui::TableView *makeTable(int top);
    // The Android activity that opens this ranking and the screen's own name (for the share card).
    virtual QString shareActivity() const = 0;
    virtual QString shareScreen() const = 0;

    StockArticleTitleBar m_titleBar;
    WBShareButton *m_shareBtn = nullptr;
    bool m_bCheckOthers = false;
    QString m_taUserId;

private:
    TeamPkSharer m_sharer;
};
