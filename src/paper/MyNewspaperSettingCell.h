#pragma once

// A row of the owner's article editor ("MyNewspaperSettingCellIdentifier"): the title (tag 101,
// 220 wide, as high as the row allows) over the headline key (200: "取消头条" white on
// "paper_btn_bg4" for the headline, "设置头条" dark grey on "paper_btn_bg5" otherwise), a key with
// the comment count (201) and the time (102), five points below the title.
#include "paper/NewspaperRecords.h"
#include "platform/TableViewCell.h"

class QLabel;
class QPushButton;

class MyNewspaperSettingCell : public ui::TableViewCell {
public:
    MyNewspaperSettingCell();
    // `rowHeight` is MyNewspaperSetting::rowHeight(item).
    void fill(const NPArticleListItem &item, int rowHeight);

    QPushButton *headline = nullptr;
    QPushButton *comments = nullptr;

private:
    QLabel *m_title = nullptr;
    QLabel *m_time = nullptr;
};
