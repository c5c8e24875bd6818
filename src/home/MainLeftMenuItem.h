#pragma once

#include <QList>
#include <QString>

#include <memory>

// One entry of the left menu: a row of the bundle's menu list, one of its children, or one of the
// user's components. Its number is the entry's identity and the order of the rows.
class MainLeftMenuItem {
public:
    using Ptr = std::shared_ptr<MainLeftMenuItem>;

    bool isOpenChild = false;   // expanded: its children are among the rows
    bool canOpenChild = false;  // shows the expand arrow
    bool isChild = false;       // drawn as a child row
    bool isFinish = true;       // loaded; false shows the spinner (the components group)
    bool isComponents = false;  // one of the user's components, or the component market entry
    bool hasItemChild = false;
    int number = 0;
    int newNum = 0;             // new-item count of the badge
    int parentNumber = 0;
    QString itemImage;          // bundle picture name, or a component's logo URL
    QString itemName;
    QString viewController;     // class name of the screen the entry opens
    QList<Ptr> itemChild;
};
