#pragma once

// The owner's introduction page of one of their papers: cover, owner, name, founding time,
// subscriber count, introduction and the numbered titles of its articles, with keys to revise the
// paper ("修改"), to the owner's other papers and to the paper's subscribers. Asked anew every
// time it comes into view, so it shows the paper as the server has it after a revision.
//
// The paper, first match on each appearance: "msg_params" (JSON text whose "paperId" is a number
// or numeric text; the model is dropped), else the Newspaper model's "MyPaperListItem",
// "SubscribedNPListItem" or "paperId" (each removed; the other-papers list puts "paperId" when it
// closes), else the paper shown before.
#include "core/QMXBaseViewController.h"
#include "paper/NewspaperRecords.h"
#include "paper/PaperIntroPage.h"

class QLabel;
class QPushButton;
class QMXImageAndDownFile;
class QMXScrollView;

class MyNewspaperIntro : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString TitleText = QStringLiteral("报纸简介");
    static inline const QString IntroFailedText = QStringLiteral("获取数据失败，请检查网络");
    static inline const QString TitlesFailedText = QStringLiteral("读取数据失败");
    static constexpr int IntroductionWidth = 300;

    MyNewspaperIntro();
    ~MyNewspaperIntro() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void leftButtonPress();
    void reviseBtnPress();
    void otherPaperButtonPress();
    void participantsButtonPress();

    QString paperId() const { return m_paperId; }
    const MyNewspaperIntroItem &introItem() const { return m_introItem; }
    bool bReqFinish() const { return m_bReqFinish; }
    bool titlesAnswered() const { return m_titlesAnswered; }
    QLabel *newspaperName() const { return m_newspaperName; }
    QLabel *subscription() const { return m_subscription; }
    QLabel *briefIntrodContent() const { return m_briefIntrodContent; }
    QLabel *articleListLbl() const { return m_articleListLbl; }
    QPushButton *reviseBtn() const { return m_reviseBtn; }
    QMXScrollView *scrollView() const { return m_scrollView; }

private:
    void choosePaper();
    void reqNewspaperIntro();
    void reqNewspaperIntroFinished(const QVariant &reply);
    void reqNewspaperIntroFailed();
    void setNewspaperIntro();
    void requestData();
    void requestArticleFinished(const QVariant &reply);
    void requestFailed();

    QString m_paperId;
    MyNewspaperIntroItem m_introItem;
    bool m_bReqFinish = true;
    bool m_titlesAnswered = false;
    PaperIntroPage m_page;
    QMXScrollView *m_scrollView = nullptr;
    QMXImageAndDownFile *m_paperIcon = nullptr;
    QLabel *m_userName = nullptr;
    QLabel *m_newspaperName = nullptr;
    QLabel *m_paperCreateTime = nullptr;
    QLabel *m_subscription = nullptr;
    QLabel *m_briefIntrodContent = nullptr;
    QLabel *m_articleListLbl = nullptr;
    QPushButton *m_reviseBtn = nullptr;
    QPushButton *m_otherPaperBtn = nullptr;
    QPushButton *m_participantsBtn = nullptr;
};
