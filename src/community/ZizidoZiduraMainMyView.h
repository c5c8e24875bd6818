#pragma once

#include "community/ZizidoZiduraMainBaseView.h"

// One user's posts, newest first, 20 a page ("squareSearch" / "getUserSquare"), each card showing
// the creation time ("创建: "). A pull-down asks for the posts newer than the first one shown
// (beginTime = its createTime) and puts them above the list; a pull-up asks for those older than
// the last one and appends them. The host (the user's posts page) loads it on its first
// appearance; its title shows the name of the first author each refresh brings (showUserName).
class ZizidoZiduraMainMyView : public ZizidoZiduraMainBaseView {
    Q_OBJECT
public:
    explicit ZizidoZiduraMainMyView(const QRect &frame, QWidget *parent = nullptr);
    ~ZizidoZiduraMainMyView() override;

    QString userName() const { return m_userName; }
    // Keeps the first name offered since the last refresh and hands it to the host.
    void showTitleUserName(const QString &name);
    void clearAllData();

    void viewDidAppear() override;
    void loadHeaderRefresh() override;
    void loadFootRefresh() override;
    void plazaMyFinish(const QVariant &reply);

private:
    void initPlazaView();

    QString m_userName;
};
