#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One chat message. The server's "content" may begin with a tag that says what the message
// carries; ChatJonsParser cuts the tag off and keeps its kind in `contentType`:
//
//   kind  tag                  content after parsing
//   1     "[qmx_voice]="       the voice file's name on the chat file server
//   2     "[qmx_img]="         the picture file's name on the chat file server
//   3     none                 the whole text (faces and stock mentions in user-text markup)
//   4     "[qmx_paper]="       JSON object of a shared newspaper article
//   5     "[qmx_indexshare]="  JSON object of a shared index item
//   6     "[qmx_f10details]="  JSON object of a shared company-data item
//   7     "[qmx_msgstock]="    JSON object of a stock message ("title", "fullcode", "msgTime")
//   9     "[qmx_news]="        JSON object of a shared hot-spot news article
//   0     any other "[qmx_…]=" the JSON text after the first "]="
//
// Only the very front of the text counts. A text that begins with "[qmx_" but holds no "]=" at all
// is kind 3 with the whole text, so nothing the sender wrote is lost. Kind 8 is not used.
// `title` and `dict` hold the decoded JSON of kinds 0 and 4-9: the parser fills them for kind 0, the
// chat store for every such kind when it reads a message back.
struct ChatDetailItem {
    enum ContentType : int {
        Other = 0,
        Voice = 1,
        Picture = 2,
        Text = 3,
        Paper = 4,
        IndexShare = 5,
        F10Details = 6,
        MsgStock = 7,
        News = 9,
    };

    QString recordId;    // the server's id; empty while a message written here is being sent
    QString chatTopicId;
    QString time;        // "yyyyMMddHHmmss"; messages are ordered by it, the newest one is the next cursor
    QString timeFormat;  // the time as shown
    QString userId;      // the writer
    QString userName;
    QString headurl;
    qint64 userLevel = 0; // "isVip"
    QString content;     // the text without its tag
    int contentType = Text;
    bool isMine = false; // written by the signed-in user (exact comparison of the ids)
    QString title;       // "title" of the decoded body
    QVariantMap dict;    // the decoded body of a tagged message
    QVariantMap componentsDictionary; // laid-out text, cached by the message cell
    bool isPlaying = false;      // its voice plays
    bool isUploading = false;    // written here and being sent
    bool isUploadFailed = false; // written here and sending failed: offered for a resend
    QString htmlContent;         // display text kept with the message
    // The id a message written on this device carries until the server has answered; it is never
    // sent and never stored.
    QString localId;

    // The tag that begins a message of this kind ("" for kinds 0 and 3).
    static QString tagOf(int contentType);
    // Whether a message of this kind carries a JSON body (kinds 0, 4, 5, 6, 7, 9).
    static bool carriesJson(int contentType);
};

Q_DECLARE_METATYPE(ChatDetailItem)
