#pragma once

// The articles placed in one newspaper, page by page in the server's order: originals and
// forwarded ones (the forwarder's comment over the forwarded article). A row opens the article
// page; the right key opens the paper's introduction; a tap on the title scrolls to the top.
//
// Input, read once when the view loads: "msg_params" (a JSON text with "paperId" a number and
// "paperName"; the whole model is removed, decoded or not), else the Newspaper model's
// "SubscribedNPListItem" (removed), else the record already held; without any the screen stays
// empty and asks nothing. One request at a time; pull-down asks page 1 and replaces the rows,
// load-more asks the footer's page + 1 and appends.
#include "paper/PaperArticlesScreen.h"

class QPushButton;

class ArticleListInNewspaper : public PaperArticlesScreen {
    Q_OBJECT
public:
    static inline const QString EmptyText = QStringLiteral("当前没有报纸新闻");

    ArticleListInNewspaper();
    ~ArticleListInNewspaper() override;

    void viewDidLoad() override;

    void titleButtonClicked();
    void rightButtonClicked();
    void leftButtonClicked();

    QString paperName() const { return m_paperName; }
    QPushButton *titleButton() const { return m_titleBtn; }
    QPushButton *rightButton() const { return m_rightBtn; }

protected:
    void listIsEmpty() override;

private:
    void readInput();

    SubscribedNPListItem::Ptr m_subscribedNPListItem;
    QString m_paperName;
    QPushButton *m_titleBtn = nullptr;
    QPushButton *m_rightBtn = nullptr;
};
