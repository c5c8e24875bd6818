#pragma once

// A paper's introduction: its cover, name, founding time, owner, subscriber count, introduction
// and the numbered titles of its articles, with the key that subscribes or unsubscribes (hidden
// on the reader's own paper). Filled anew from the server each time it comes into view.
//
// Input (model Newspaper, unless a server message opened it): "msg_params" (JSON text whose
// "paperId" is a number or numeric text; the model is dropped), else "paperId" (removed);
// "papertoHere" (removed) marks an opening from a message or a paper's article list, after which a
// subscription offers no way back to more subscribing. Without a paper id nothing is asked.
//
// A subscription puts "needUpdate" = "need" so that the shelf reloads and offers to read the paper
// at once ("马上阅读报纸": its article list, found in the stack or pushed) or to go on subscribing. An
// unsubscription also deletes the paper from the shelf's store; a failed delete is a failed
// unsubscription ("退订失败").
#include "core/QMXBaseViewController.h"
#include "paper/NewspaperRecords.h"
#include "paper/PaperIntroPage.h"
#include "platform/ActionSheet.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QMXImageAndDownFile;
class QMXScrollView;

class NPBriefIntrodContent : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("查询信息失败");
    static inline const QString SubscribedText = QStringLiteral("订阅成功");
    static inline const QString SubscribeFailedText = QStringLiteral("订阅失败");
    static inline const QString UnsubscribedText = QStringLiteral("退订成功");
    static inline const QString UnsubscribeFailedText = QStringLiteral("退订失败");
    static inline const QString ReadNowText = QStringLiteral("马上阅读报纸");
    static inline const QString GoOnText = QStringLiteral("继续订阅报纸");
    static constexpr int IntroductionWidth = 300;

    NPBriefIntrodContent();
    ~NPBriefIntrodContent() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The numbered titles: "%@%d.%@\n" for each, from 1 (the owner's page numbers them with a
    // comma: pass ',').
    static QString titlesText(const QStringList &titles, QChar separator = QLatin1Char('.'));
    // A founding time as shown: missing, null, "null" and empty all read as "".
    static QString createTimeText(const QVariant &value);

    void BookbuttonPressed();
    void leftButtonClicked();
    // The owner's other papers, presented over this page; the one chosen there is shown here
    // when the list closes.
    void morePaperbuttonPressed();
    // The subscriber count after the reader subscribed (+1) or unsubscribed (-1).
    void showSubscriberCount(const QVariant &reply, int change);
    // The sheet after a subscription: index 0 reads the paper now, 1 goes back to subscribing.
    void actionSheetClicked(int otherIndex);

    QString paperId() const { return m_paperId; }
    bool isMsgtoHere() const { return m_isMsgtoHere; }
    bool bReqFinished() const { return m_bReqFinished; }
    const SubscribedNPListItem &subscribedNPListItem() const { return m_item; }
    QPushButton *cancelBook() const { return m_cancelBook; }
    QPushButton *moreNewspaper() const { return m_moreNewspaper; }
    QLabel *createtimeLbl() const { return m_createtimeLbl; }
    QLabel *amountLbl() const { return m_amountLbl; }
    QLabel *articleListLbl() const { return m_articleListLbl; }
    QLabel *briefIntrodContent() const { return m_briefIntrodContent; }
    QMXScrollView *scrollView() const { return m_scrollView; }
    // The sheet shown after the last subscription (null once it is gone).
    ui::ActionSheet *sheet() const { return m_sheet; }

private:
    void readParams();
    void requestIntroduction();
    void introductionFinished(const QVariant &reply);
    void setLableData();
    void requestTitles();
    void titlesFinished(const QVariant &reply);
    void subscribeFinished(const QVariant &reply);
    void unsubscribeFinished(const QVariant &reply);
    void requestFailed();
    void setBookButton(bool subscribed);

    QString m_paperId;
    SubscribedNPListItem m_item;
    bool m_bReqFinished = true;
    bool m_isMsgtoHere = false;
    PaperIntroPage m_page;
    QMXScrollView *m_scrollView = nullptr;
    QMXImageAndDownFile *m_headImageView = nullptr;
    QLabel *m_newspaperNameLbl = nullptr;
    QLabel *m_createtimeLbl = nullptr;
    QLabel *m_nameLbl = nullptr;
    QLabel *m_amountLbl = nullptr;
    QLabel *m_briefIntrodContent = nullptr;
    QLabel *m_articleListLbl = nullptr;
    QPushButton *m_cancelBook = nullptr;
    QLabel *m_bookBackground = nullptr;
    QPushButton *m_moreNewspaper = nullptr;
    QPointer<ui::ActionSheet> m_sheet;
};
