#pragma once

#include <QString>

// One favourite type the user has records of, as the server lists it: 1 newspaper articles,
// 2 community posts, 3 hot-spot headlines. Every field is text; `fid` is the reply's "id".
struct MyFavoritesItem {
    QString createTime;
    QString favName; // the type's display name
    QString flogo;   // URL of its icon
    QString ftype;
    QString fid;
    QString userId;
};
