#include "chat/ChatCellLayout.h"

#include "chat/ChatDetailItem.h"

#include <QHash>

namespace {

constexpr QRect kTime{120, 4, 80, 16};
constexpr QRect kOtherHead{6, 26, 40, 40};

QHash<QString, ChatCellLayout> makeLayouts()
{
    QList<ChatCellLayout> all;
    // Texts: the label 205 wide inside the bubble, 18 from another user's bubble edge (its tail)
    // and 10 from the user's own; own bubbles end at x 313 with the spinner 40 points before.
    all.append({QStringLiteral("ChatTextLeftCell"), 70, 0, kOtherHead, kTime, QRect(50, 26, 60, 40), {}, {}, {}, {}, {}, {},
                QRect(18, 10, 205, 20), QRect(10, 36, 20, 20), QRect(8, 31, 24, 24)});
    all.append({QStringLiteral("ChatTextRightCell"), 70, 2, {}, kTime, QRect(253, 26, 60, 40), {}, {}, {}, {}, {}, {},
                QRect(10, 10, 205, 20), QRect(213, 36, 20, 20), QRect(211, 31, 24, 24)});
    // Voices: the voice view places itself (57 x 48, growing with the length); the bubble lies
    // behind it.
    all.append({QStringLiteral("ChatVoiceLeftCell"), 80, 0, kOtherHead, kTime, QRect(52, 26, 57, 48), {},
                QRect(52, 26, 57, 48), QRect(137, 44, 47, 21), {}, {}, {}, {}, QRect(10, 40, 20, 20),
                QRect(8, 35, 24, 24)});
    all.append({QStringLiteral("ChatVoiceRightCell"), 80, 2, {}, kTime, QRect(256, 20, 57, 48), {},
                QRect(256, 20, 57, 48), QRect(201, 37, 47, 21), {}, {}, {}, {}, QRect(216, 34, 20, 20),
                QRect(214, 29, 24, 24)});
    // Pictures: the bubble is the picture's container, 40 wider and 25 higher than the picture.
    all.append({QStringLiteral("ChatImageLeftCell"), 130, 0, kOtherHead, kTime, ChatCellLayout::OtherUncachedPicture,
                QRect(23, 12, 100, 70), {}, {}, {}, {}, {}, {}, QRect(10, 70, 20, 20), QRect(8, 65, 24, 24)});
    all.append({QStringLiteral("ChatImageRightCell"), 130, 2, {}, kTime, ChatCellLayout::OwnUncachedPicture,
                QRect(17, 12, 100, 56), {}, {}, {}, {}, {}, {}, QRect(130, 70, 20, 20), QRect(128, 65, 24, 24)});
    // Unknown kinds: a centred line in the middle card.
    all.append({QStringLiteral("ChatUnknowLeftCell"), 64, 1, {}, kTime, QRect(20, 24, 280, 34), {}, {}, {},
                QRect(12, 7, 256, 20), {}, {}, {}, {}, {}});
    all.append({QStringLiteral("ChatUnknowRightCell"), 64, 1, {}, kTime, QRect(20, 24, 280, 34), {}, {}, {},
                QRect(12, 7, 256, 20), {}, {}, {}, QRect(0, 31, 20, 20), QRect(0, 26, 24, 24)});
    // Shared items: the title 249 wide, the description under it; the stock card's title 247
    // wide with the day chart under it. A card is a message of its sender and serves both sides:
    // another user's card stands beside their face, as their other messages do; the user's own
    // shows no face and ends where their other bubbles end (ChatBaseCell).
    all.append({QStringLiteral("ChatShareTextCell"), 90, 1, kOtherHead, kTime, QRect(50, 22, 263, 67), {}, {}, {}, {},
                QRect(14, 6, 249, 20), QRect(14, 31, 249, 20), {}, {}, {}});
    all.append({QStringLiteral("ChatShareImageCell"), 140, 1, kOtherHead, kTime, QRect(50, 20, 263, 119),
                QRect(14, 35, 96, 72), {}, {}, {}, QRect(14, 5, 247, 20), {}, {}, {}, {}});
    QHash<QString, ChatCellLayout> byName;
    for (const ChatCellLayout &layout : all)
        byName.insert(layout.name, layout);
    return byName;
}

} // namespace

const ChatCellLayout &ChatCellLayout::named(const QString &name)
{
    static const QHash<QString, ChatCellLayout> layouts = makeLayouts();
    const auto found = layouts.constFind(name);
    return found != layouts.constEnd() ? *found : *layouts.constFind(QStringLiteral("ChatUnknowLeftCell"));
}

QString ChatCellLayout::nameFor(int contentType, bool isMine)
{
    switch (contentType) {
    case ChatDetailItem::Voice:
        return isMine ? QStringLiteral("ChatVoiceRightCell") : QStringLiteral("ChatVoiceLeftCell");
    case ChatDetailItem::Picture:
        return isMine ? QStringLiteral("ChatImageRightCell") : QStringLiteral("ChatImageLeftCell");
    case ChatDetailItem::Text:
        return isMine ? QStringLiteral("ChatTextRightCell") : QStringLiteral("ChatTextLeftCell");
    case ChatDetailItem::Paper:
    case ChatDetailItem::IndexShare:
    case ChatDetailItem::F10Details:
    case ChatDetailItem::News:
        return QStringLiteral("ChatShareTextCell");
    case ChatDetailItem::MsgStock:
        return QStringLiteral("ChatShareImageCell");
    default:
        // Kind 0, and kinds the parser never makes, show their title in the unknown-kind row.
        return isMine ? QStringLiteral("ChatUnknowRightCell") : QStringLiteral("ChatUnknowLeftCell");
    }
}
