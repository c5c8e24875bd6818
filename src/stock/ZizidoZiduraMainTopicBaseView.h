#pragma once

#include "stock/ZizidoZiduraMainBaseView.h"

// The posts of one community topic, newest first ("squareTopic" / "getTopicSquare", 20 a page):
// a pull-down asks for the newest, a pull-up for those older than the last one shown. The first
// viewDidAppear loads the list once. Without a topic a pull-down only closes the header and a
// pull-up only closes the footer.
class ZizidoZiduraMainTopicBaseView : public ZizidoZiduraMainBaseView {
    Q_OBJECT
public:
    static inline const QString NewestCursor = QStringLiteral("99999999999999");
    static inline const QString PageSize = QStringLiteral("20");

    explicit ZizidoZiduraMainTopicBaseView(const QRect &frame, QWidget *parent = nullptr);
    ~ZizidoZiduraMainTopicBaseView() override;

    QString topicName() const { return m_topicName; }
    void setTopicName(const QString &name) { m_topicName = name; }

    void viewDidAppear() override;
    void loadHeaderRefresh() override;
    void loadFootRefresh() override;

    // The reply to a page of the topic: the base replaces (pull-down) or appends (pull-up).
    virtual void plazaNewFinish(const QVariant &reply);
    // A failed page: the host's failure toast; the list keeps what it shows.
    void plazaHotAndNewFalid();

private:
    void initPlazaView();
    void request(const QString &updateTime);

protected:
    QString m_topicName;
};
