#pragma once

#include "community/ZizidoZiduraMainBaseView.h"

// The posts of one community topic, newest first, 20 a page ("squareTopic" / "getTopicSquare"),
// each card showing the post's update time ("更新: "). A pull-down asks for the newest page and
// replaces the list; a pull-up asks for the posts older than the last one shown (by updateTime)
// and appends them. The first viewDidAppear loads once. Without a topic a pull-down only closes
// the header and a pull-up only closes the footer. The stock screen's community page derives
// from it (StockBarNewPage).
class ZizidoZiduraMainTopicBaseView : public ZizidoZiduraMainBaseView {
    Q_OBJECT
public:
    explicit ZizidoZiduraMainTopicBaseView(const QRect &frame, QWidget *parent = nullptr);
    ~ZizidoZiduraMainTopicBaseView() override;

    QString topicName() const { return m_topicName; }
    void setTopicName(const QString &name) { m_topicName = name; }

    void viewDidAppear() override;
    void loadHeaderRefresh() override;
    void loadFootRefresh() override;
    // A page of the topic (a reply that passed isListReply).
    virtual void plazaNewFinish(const QVariant &reply);

protected:
    void initPlazaView();
    QString m_topicName;

private:
    void request(const QString &updateTime);
};
