#pragma once

// What an invited guest sees on opening the invitation: the message (title and text, "<br/>" read
// as line breaks), the column's introduction and the issue's guests, asked of the server. On the
// row of the signed-in user (and only there) "马上开始" opens the issue's room. The message comes
// from "msg_params" (JSON text; "issueId" a number or numeric text) or from the message record
// "inviteGuestMsgItem" of StockTalkDict; the model read from is dropped. Without either the screen
// still lays out and asks with an empty issue id.
#include "talk/StockTalkBaseVC.h"
#include "talk/StockTalkRecords.h"

#include <QList>

class QLabel;
class QMXHeadView;
class QMXImageAndDownFile;
class QPushButton;
namespace ui {
class ScrollView;
}

class STInviteGuestViewController : public StockTalkBaseVC {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("嘉宾邀请");
    static inline const QString StartTitle = QStringLiteral("马上开始");
    static inline const QString StartPicture = QStringLiteral("stock_talk_btn4");
    static inline const QString Refused = QStringLiteral("返回数据异常，请稍后再试");
    static inline const QString NetworkFailed = QStringLiteral("网络异常，请检查网络");
    static constexpr int TextWidth = 255;
    static constexpr int IntroWidth = 227;
    static constexpr int MinLabelHeight = 21;
    static constexpr int FirstNameTag = 100;
    static constexpr int FirstHeadTag = 300;
    static constexpr int SecondRowTag = 200;
    static constexpr int ThirdRowTag = 201;

    STInviteGuestViewController();

    void viewDidLoad() override;

    void backButtonPressed() { goBack(); }
    void joinIssueButtonPressed();

    // The introduction area's height for a description h points high (at least 21).
    static int introHeight(qreal descriptionHeight);
    // The guests area's height for a number of guests; `current` for none or more than three.
    static int guestsHeight(int guests, int current);

    // ---- state, for the tests ----
    QString issueId() const { return m_issueId; }
    QString inviteTitle() const { return m_title; }
    QString content() const { return m_content; }
    QString headurl() const { return m_headurl; }
    qint64 userLevel() const { return m_userLevel; }
    const StockTalkAlbumItem &albumItem() const { return m_albumItem; }
    const QList<StockTalkGuestItem> &guestList() const { return m_guestList; }
    const StockTalkIssueItem &issueItem() const { return m_issueItem; }
    QLabel *lbTitle() const { return m_lbTitle; }
    QLabel *lbContent() const { return m_lbContent; }
    QWidget *columnIntroView() const { return m_columnIntroView; }
    QLabel *lbColumnTitle() const { return m_lbColumnTitle; }
    QLabel *lbColumnIntro() const { return m_lbColumnIntro; }
    QWidget *guestsView() const { return m_guestsView; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    QPushButton *startButton() const { return m_startButton; }

private:
    void readMessage();
    void setInviteMsgDetail();
    void reqColumnAndGusetInfo();
    void reqColumnAndGusetInfoFinished(const QVariant &reply);
    void reqColumnAndGusetInfoFailed();
    void setIssueAndGuestInformation();

    QString m_issueId;
    QString m_title;
    QString m_content;
    QString m_headurl;
    qint64 m_userLevel = 0;
    StockTalkAlbumItem m_albumItem;
    QList<StockTalkGuestItem> m_guestList;
    StockTalkIssueItem m_issueItem;
    ui::ScrollView *m_scrollView = nullptr;
    QMXHeadView *m_headOrLogo = nullptr;
    QLabel *m_lbTitle = nullptr;
    QLabel *m_lbContent = nullptr;
    QWidget *m_columnIntroView = nullptr;
    QMXImageAndDownFile *m_columnLogo = nullptr;
    QLabel *m_lbColumnTitle = nullptr;
    QLabel *m_lbColumnIntro = nullptr;
    QWidget *m_guestsView = nullptr;
    QPushButton *m_startButton = nullptr;
    bool m_bReqFinished = true;
};
