#pragma once

// The feed view of one post (kind 20): it reads nothing from the store and asks the server for the
// post by its id on every pull-down, showing the reply's post with its likes and comments as they
// came; nothing of it is stored, and every reply replaces what an earlier one showed.
#include "friends/NewFriendBaseView.h"

class NewFriendForOneView : public NewFriendBaseView {
    Q_OBJECT
public:
    // `pullDownOnly` (a tag other than 0): no load-more footer.
    explicit NewFriendForOneView(const QRect &frame, bool pullDownOnly = false, QWidget *parent = nullptr);

    void requestHeaderData() override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void headerFinish(const QVariant &reply);
    void headerFalid();
};
