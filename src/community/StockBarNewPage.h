#pragma once

#include "community/ZizidoZiduraMainTopicBaseView.h"
#include "stock/StockForumPageFactory.h"

// The stock screen's fourth page: the community posts about one stock, which are the posts of the
// community topic named by the stock's six digits, drawn dark like the rest of the stock screen
// with the post texts in white. The community installs it as the stock screen's forum page
// (community::installServices).
//
// Handing in a stock loads its posts once: at once when the page has been shown before (through
// the community's refresh flag), else through the topic list's first load. The same stock again
// keeps the list; a pull-down reloads it.
class StockBarNewPage : public ZizidoZiduraMainTopicBaseView, public StockForumPage {
    Q_OBJECT
public:
    explicit StockBarNewPage(const QRect &frame, QWidget *parent = nullptr);
    ~StockBarNewPage() override;

    // Nothing for an empty code.
    void beganToRefreshWithFullcode(const QString &fullcode, const QString &stockName) override;
    // Pull-down replaces, load-more appends (see the topic list); texts are built in white.
    void plazaNewFinish(const QVariant &reply) override;

    QWidget *view() override { return this; }
    void setUserId(const QString &userId) override { ZizidoZiduraMainBaseView::setUserId(userId); }
    void viewDidAppear() override { ZizidoZiduraMainTopicBaseView::viewDidAppear(); }

    QString fullcode() const { return m_fullcode; }
    QString stockName() const { return m_stockName; }
    QString pastFullcode() const { return m_pastFullcode; }

private:
    QString m_fullcode;
    QString m_stockName;
    QString m_pastFullcode;
};
