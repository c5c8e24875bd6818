#pragma once

// One hot-spot news article as the news server sends it (the list's rows and the article screen's
// record). Fields keep the server's names. `isRead` is the phone's own: whether the signed-in user
// has opened the article, kept by HotspotSQLManager. `pic` arrives with the picture marker removed
// (see HotspotJsonParser).
#include <QString>

struct HotspotArticle {
    // How the body is shown (`type`).
    enum BodyType { PicturedHtml = 0, PlainHtml = 1 }; // any other value: no body

    bool isDelete = false;
    bool isPublish = false;
    bool isRead = false;
    QString articleId;
    QString content;     // the body, HTML
    QString copyfrom;    // the source's name
    QString lead;        // the summary of the list row
    QString pic;         // the list picture's URL
    QString publishTime; // "yyyyMMddHHmmss"
    QString title;
    QString updateTime;  // "yyyyMMddHHmmss"; the list's paging cursor
    qint64 type = 0;
    QString commentNum;  // decimal text
};
