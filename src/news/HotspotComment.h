#pragma once

// One reader comment on a hot-spot article, text or voice. A voice comment has `type`
// "[qmx_voice]", its file reference in `fUrl` and its length in seconds in `voiceLength`; any
// other comment keeps the server's "fUrl" as it came and an empty `type`.
#include <QString>

#include <memory>

struct MLEmojiLabelDictionary;

struct HotspotComment {
    static inline const QString VoiceTag = QStringLiteral("[qmx_voice]");

    int userLevel = 0; // "isVip"
    QString articleId;
    QString content;
    QString commentId;
    QString replyName; // empty for a comment that answers nobody
    QString userId;
    QString userName;
    QString updateTime; // "yyyyMMddHHmmss"; the comment list's paging cursor
    QString headurl;
    QString type;
    QString fUrl;
    QString voiceLength;
    // The comment list's rich-label dictionary of the text, computed once and kept for reuse
    // (made and read by the list; the record itself holds no widget).
    std::shared_ptr<const MLEmojiLabelDictionary> componentsDictionary;
    // The list's row height for the comment, once measured (0 before).
    int rowHeight = 0;

    bool isVoice() const { return type == VoiceTag; }
};
