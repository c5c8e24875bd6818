#pragma once

// The reply parser of the market-direction vote. Each operation reads one decoded reply (whatever
// its shape: a reply that is no object reads as an empty one), keeps its result in a field of its
// own and answers it. Lists are walked in reply order with null elements (and elements that are no
// object) skipped; a missing list, or a "list" that is an object, a text or null, gives none.
#include "core/QMXBaseParserJson.h"
#include "vote/DivarazuRecords.h"

#include <QList>
#include <QVariant>

#include <optional>

class DivarazuJsonParser : public QMXBaseParserJson {
public:
    DivarazuJsonParser() = default;

    // "topInfo", with the top-level "openDate" and "viewType"; never empty.
    const VoteResultTopComponent &parseTopInfo(const QVariant &reply);
    // "kList" as views.
    const QList<ViewMessageComponent> &parseViewMessage(const QVariant &reply);
    // "view"; nothing when the reply has no object there.
    const std::optional<ViewIdInfoComponent> &parseViewIdInfo(const QVariant &reply);
    // "reviewList", with the voice split and the face markup.
    const QList<CommentComponent> &parseCommentData(const QVariant &reply);
    // "kList" as days of the bullish-rate history.
    const QList<OutlineComponent> &parseVoteInfo(const QVariant &reply);
    // "rankingList".
    const QList<BillboardComponent> &parseBillboardData(const QVariant &reply);

    const VoteResultTopComponent &voteResultTopInfo() const { return m_voteResultTopInfo; }
    const QList<ViewMessageComponent> &viewMessageList() const { return m_viewMessageList; }
    const std::optional<ViewIdInfoComponent> &idInfo() const { return m_idInfo; }
    const QList<CommentComponent> &commentList() const { return m_commentList; }
    const QList<OutlineComponent> &voteInfoList() const { return m_voteInfoList; }
    const QList<BillboardComponent> &billboardList() const { return m_billboardList; }

    // The voice split of a comment: when fUrl contains QMXVoice, the tag and the one character
    // after it come out; when the rest splits on "," into exactly two parts the comment becomes a
    // voice comment. Any other shape leaves fUrl as it came and type null.
    static void splitVoice(CommentComponent &comment);

private:
    VoteResultTopComponent m_voteResultTopInfo;
    QList<ViewMessageComponent> m_viewMessageList;
    std::optional<ViewIdInfoComponent> m_idInfo;
    QList<CommentComponent> m_commentList;
    QList<OutlineComponent> m_voteInfoList;
    QList<BillboardComponent> m_billboardList;
};

// A field of a reply's object as text, never null: "" when the object lacks it (the records keep
// null for "not in the reply at all"). The pick replies (RoraduroJsonParser) read theirs alike.
QString fieldText(const QVariantMap &json, const QString &key);
