#pragma once

// The shared friend picker as a finger uses it: wait for its friends, tick rows, tap a key.
// Header-only: the tests that include it link the toolkit.
#include "toolkit/FriendObjsSelector.h"
#include "support/WidgetHelpers.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QPushButton>
#include <QStringList>

namespace qmxtest {

// The picker `caller` presents now, once its friends have been loaded; nothing when it presents
// none or its list stays empty.
inline FriendObjsSelector *presentedPicker(ui::ViewController *caller)
{
    auto *picker = caller ? qobject_cast<FriendObjsSelector *>(caller->presentedViewController()) : nullptr;
    if (!picker)
        return nullptr;
    caller->finishTransitions();
    if (!waitFor([picker] { return picker->isRequestFinished() && !picker->tableData().isEmpty(); }, 20000))
        return nullptr;
    return picker;
}

// Ticks the first `n` friends in the order the list shows them; answers their ids.
inline QStringList tickFriends(FriendObjsSelector *picker, int n)
{
    QStringList ids;
    for (int position = 0; position < FriendObjsSelector::SectionLetters.size() && ids.size() < n; ++position) {
        const QList<FriendBaseItem> friends = picker->sectionFriends(position);
        for (int row = 0; row < friends.size() && ids.size() < n; ++row) {
            // The row is brought into view first: only shown rows have cells to tap.
            const ui::IndexPath path(position + 1, row);
            picker->fTableView()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, false);
            waitFor([picker, path] { return picker->fTableView()->cellForRowAtIndexPath(path) != nullptr; }, 1000);
            picker->didSelectRowAtIndexPath(picker->fTableView(), path);
            if (picker->sendFriends().size() > ids.size())
                ids << friends.at(row).userId;
        }
    }
    return ids;
}

// The key of the picker's title bar that reads `title` ("确定" or "取消").
inline QPushButton *pickerKey(FriendObjsSelector *picker, const QString &title)
{
    for (QPushButton *key : {picker->leftButton(), picker->rightButton()}) {
        if (key->text() == title)
            return key;
    }
    return nullptr;
}

// Whether `caller` presents nothing any more.
inline bool pickerClosed(ui::ViewController *caller)
{
    return waitFor([caller] { return caller->presentedViewController() == nullptr; }, 5000);
}

} // namespace qmxtest
