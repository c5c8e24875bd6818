#pragma once

// Writing an article in one of the user's own papers: the paper (a picker of the user's papers),
// a title of at most 16 characters, the text, the headline switch and a box that also posts a
// share card for the article to the community square. The preview slides up first and its "发表"
// publishes; title and text go with every ASCII double quote as "“". A published article puts the
// paper under "MyPaperListItem" (its view reloads) and goes back.
//
// Input: "paperId" (removed) when the view loads: that paper is chosen once the list of papers
// arrives, which happens on every appearance (each reply replaces the list).
#include "paper/ArticlePreviewController.h"
#include "paper/NewspaperRecords.h"
#include "paper/PaperFormScreen.h"

#include <QList>
#include <QPointer>

class QLabel;

class CreateArticles : public PaperFormScreen, public ArticleReviewDelegate {
    Q_OBJECT
public:
    static constexpr int TitleOffset = 80;
    static constexpr int TextOffset = 120;
    static constexpr int MaxTitleLength = 16;
    static inline const QString TitleText = QStringLiteral("发表文章");
    static inline const QString PlaceholderText = QStringLiteral("输入内容...");
    static inline const QString ChoosePaperText = QStringLiteral("请选择你的报纸");
    static inline const QString TitleMissingText = QStringLiteral("请填写报纸标题");
    static inline const QString TitleTooLongText = QStringLiteral("报纸文章标题不能超过16个字符");
    static inline const QString FillInText = QStringLiteral("请填写内容");
    static inline const QString DoneText = QStringLiteral("发表文章成功");
    static inline const QString FailedText = QStringLiteral("发表文章失败");
    static inline const QString ShareSay = QStringLiteral("各位港友，我刚发了一篇报纸文章，请多多支持。");
    static inline const QString SelectedPicture = QStringLiteral("qmxpublic_btn1_select1");
    static inline const QString UnselectedPicture = QStringLiteral("qmxpublic_btn1_unselect1");

    CreateArticles();
    ~CreateArticles() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void pickerViewDidSelectRow(int row) override;
    void toolbarSure() override;
    void submitButtonClicked();
    void backgroundClicked() { resignAll(); }
    void shareCheckboxButtonClicked();
    void submitData();
    void ArticleReviewLeftButtonClicked(QPushButton *button) override;
    void ArticleReviewRightButtonClicked(QPushButton *button) override;

    // The share card's content: the text cut to 50 characters when it has 52 or more, then before
    // the character ahead of its first line break, quotes as "“", and "...".
    static QString shareContent(const QString &text);

    QString paperId() const { return m_paperId; }
    const QList<MyPaperListItem> &paperArray() const { return m_paperArray; }
    qint64 selectedIndex() const { return m_selectedIndex; }
    bool bShareTalkie() const { return m_bShareTalkie; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool papersAnswered() const { return m_papersAnswered; }
    QPushButton *switchView() const { return m_switchView; }
    QPushButton *shareCheckboxView() const { return m_shareCheckboxView; }
    QLabel *shareCheckboxIV() const { return m_shareCheckboxIV; }
    ArticlePreviewController *previewCtrl() const { return m_previewCtrl; }

protected:
    void submit() override { submitButtonClicked(); }
    int keyboardOffset(const QWidget *responder) const override;

private:
    void reqMyPaperListFinished(const QVariant &reply);
    void reqSubmitDataFinished(const QVariant &reply);
    void reqSubmitDataFailed();
    void shareCard(const QVariant &reply, const QString &text);

    QList<MyPaperListItem> m_paperArray;
    qint64 m_selectedIndex = -1;
    QString m_paperId;
    bool m_bShareTalkie = false;
    bool m_bReqFinished = true;
    bool m_papersAnswered = false;
    QPointer<ArticlePreviewController> m_previewCtrl;
    QPushButton *m_switchView = nullptr;
    QPushButton *m_shareCheckboxView = nullptr;
    QLabel *m_shareCheckboxIV = nullptr;
};
