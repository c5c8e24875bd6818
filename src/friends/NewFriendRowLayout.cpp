/*
 * Works out how tall a feed row is and what its picture area shows. rowHeight asks the measure it
 * is given for each text, writes the heights and rendered texts back onto the post and its
 * comments, and returns the kept total on later calls. labelMeasure is the measure that uses a
 * real label. The stock and picture helpers only read the record. Whoever changes a post's likes
 * or comments must set its rowHeight back to 0, or the old height stays in use.
 */
#include "friends/NewFriendRowLayout.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"
#include "text/MLEmojiLabel.h"

#include <algorithm>
#include <cmath>

namespace newfriendrows {

Measured labelMeasure(const QString &text, int fontSize, int width, int maxHeight, bool mentions)
{
    // One hidden label does every measure (main thread only, like the rows).
    static MLEmojiLabel *label = [] {
        auto *l = new MLEmojiLabel;
        l->hide();
        return l;
    }();
    Measured m;
    // Lines of names (likes, comments) never break inside a name; the rows do the same.
    label->setKeepsLinksWhole(mentions);
    std::optional<MLEmojiLabelDictionary> pieces =
        label->extractEmojiText(text, ui::systemFont(fontSize), true, true, false, false, false, true, mentions);
    if (pieces)
        m.dictionary = std::make_shared<const MLEmojiLabelDictionary>(std::move(*pieces));
    // The optional still counts as set after its content was moved out, so it can pick the branch,
    // but the text itself has to be read from the shared copy.
    label->setEmojiTextWithDictionary(pieces ? std::optional(*m.dictionary) : std::nullopt);
    m.height = std::min<qreal>(label->sizeThatFits(QSize(width, maxHeight)).height(), maxHeight);
    return m;
}

qreal rowHeight(FriendMsgNewEntity &post, const TextMeasure &measure)
{
    if (post.rowHeight > 0)
        return post.rowHeight;
    // Measured only while sayHeight is 0, so a second pass after new likes reuses the kept text.
    // Heights round up and have a floor: 41.2 becomes 42, while 17 becomes 30. With 42 and itemTp
    // 2 the sum starts at 42 + 65 + 90 = 197.
    if (post.sayHeight == 0 && !post.sayText().isEmpty()) {
        const Measured say = measure(post.sayText(), SayFontSize, SayWidth, 1500, false);
        post.componentsDictionary = say.dictionary;
        post.sayHeight = std::max<qint64>(qint64(std::ceil(say.height)), MinSayHeight);
    }
    qreal height = post.sayHeight + BaseHeight;
    if (post.itemTp == 2)
        height += PicturesHeight;
    else if (post.itemTp == 3)
        height += CardHeight;
    post.hasGood = post.goodArray && !post.goodArray->isEmpty();
    post.hasComment = post.commentArray && !post.commentArray->isEmpty();
    post.goodNameHeight = 0;
    if (post.hasGood) {
        const Measured good = measure(post.goodHtml, LineFontSize, GoodWidth, 1500, true);
        post.goodNameDictionary = good.dictionary;
        post.goodNameHeight = qint64(std::ceil(good.height));
        height += GoodPadding + post.goodNameHeight;
    }
    // A comment line of 33.4 and a voice comment give 34 + 6 and 30 + 6: commentViewHeight is 76
    // and the row grows by 81. Null entries add nothing.
    if (post.hasComment) {
        post.commentViewHeight = 0;
        for (const FriendMsgNewEntityPtr &comment : *post.commentArray) {
            if (!comment)
                continue;
            // A voice comment shows its author line before the player; its height stays one line.
            const Measured line = measure(comment->sayHtml, LineFontSize, CommentWidth, 1000, true);
            comment->componentsDictionary = line.dictionary;
            comment->sayHeight = comment->fileType == 1 ? VoiceCommentHeight : qint64(std::ceil(line.height));
            post.commentViewHeight += comment->sayHeight + CommentGap;
        }
        height += post.commentViewHeight + CommentsPadding;
    }
    post.rowHeight = height;
    return height;
}

bool isStockPicture(const FriendMsgNewEntity &post)
{
    return post.msgType == QLatin1String("fsr") || post.msgType == QLatin1String("ds") || post.msgType == QLatin1String("as");
}

std::optional<StockOfPost> stockOfPost(const FriendMsgNewEntity &post)
{
    const QVariant params = CommonUtil::jsonValue(post.params);
    if (params.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = params.toMap();
    const auto text = [&map](const char *key) {
        const QVariant v = map.value(QLatin1String(key));
        return v.typeId() == QMetaType::QString ? v.toString() : QString();
    };
    StockOfPost stock{text("fullcode"), text("stockName")};
    if (stock.stockName.isEmpty())
        stock.stockName = text("stockname");
    if (stock.fullcode.isEmpty())
        return std::nullopt;
    return stock;
}

PictureSlots pictureSlots(const FriendMsgNewEntity &post)
{
    PictureSlots picks;
    if (isStockPicture(post)) {
        picks.shown = 1;
        return picks;
    }
    picks.countText = QStringLiteral("共%1张").arg(post.imageMinUrlArray.size());
    // The label counts the small pictures, the slots the large ones. With five of each, three show
    // beside "共5张"; with two, both show and the label stays hidden.
    const qsizetype n = post.imageMaxUrlArray.size();
    picks.shown = int(std::min<qsizetype>(n, 3));
    picks.countShown = n >= 3;
    return picks;
}

} // namespace newfriendrows
