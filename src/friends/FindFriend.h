#pragma once

// The user search: one text field; "搜索" (or Return) checks the keyword and opens the results.
// An empty text asks for one ("请输入搜索条件"), one character is too short ("输入条件过短"); any
// longer text, untrimmed, goes to the results screen under FindFriendDict "keyWord".
#include "core/QMXBaseViewController.h"

class QLineEdit;

// The parameter-cache model of the user search and of the friend request it leads to (the
// request composer reads "userId" from the model of this name).
inline const QString FindFriendDict = QStringLiteral("FindFriend");

class FindFriend : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString EmptyText = QStringLiteral("请输入搜索条件");
    static inline const QString ShortText = QStringLiteral("输入条件过短");

    FindFriend();
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void GoToFindResult();
    QLineEdit *searchTextField() const { return m_searchTextField; }

private:
    QLineEdit *m_searchTextField = nullptr;
};
