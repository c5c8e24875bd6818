#pragma once

#include <QString>

// One Sina Weibo account of the mention picker: a followed account (name and avatar) or a
// suggestion (name only).
struct WBItemComponent {
    QString name;
    QString head_ImageUrl;
};
