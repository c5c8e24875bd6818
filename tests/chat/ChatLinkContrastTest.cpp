// The links of a chat text read on the bubble they are in: a stock code and a web address in the
// user's own blue bubble and in another's white one, measured on the row's pixels as the screen
// tests measure every text (the link as shown, and left out, tells its pixels from the bubble's).
#include "chat/ChatBaseCell.h"
#include "chat/ChatCellLayout.h"
#include "chat/ChatDetailItem.h"
#include "platform/PaintedTexts.h"
#include "support/Contrast.h"
#include "support/StandinFixture.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

class ChatLinkContrast : public qmxtest::StandinFixture {};

TEST_F(ChatLinkContrast, EveryLinkReadsOnItsBubble)
{
    for (const bool mine : {true, false}) {
        SCOPED_TRACE(mine ? "the user's own bubble" : "another's bubble");
        ChatDetailItem item;
        item.recordId = QStringLiteral("9002");
        item.chatTopicId = QStringLiteral("77");
        item.time = QStringLiteral("20260311100000");
        item.userId = mine ? QStringLiteral("10001") : QStringLiteral("10003");
        item.isMine = mine;
        item.contentType = ChatDetailItem::Text;
        item.content = QStringLiteral("浦发600000放量了，研报在https://www.example.com/r.html");
        const float height = ChatBaseCell::getHeightOfCellByChatDetailItem(item);
        ChatBaseCell cell(ChatCellLayout::nameFor(item.contentType, mine));
        cell.resize(320, int(height));
        cell.setChatItem(item);

        ui::paintedtexts::Collection links;
        cell.grab();
        const std::vector<ui::paintedtexts::PaintedText> painted = links.texts();
        ASSERT_GE(painted.size(), 2u);
        for (const ui::paintedtexts::PaintedText &link : painted) {
            ASSERT_TRUE(link.widget);
            const QRect place = QRect(link.widget->mapTo(&cell, link.rect.topLeft()), link.rect.size()).adjusted(-2, -2, 2, 2);
            const QImage shown = cell.grab(place).toImage();
            links.leaveOut(link);
            const QImage without = cell.grab(place).toImage();
            links.putBack();
            const qmxtest::TextOnBackground m = qmxtest::measureText(shown, without);
            EXPECT_GT(m.ink, 10) << link.text.toStdString();
            EXPECT_GE(m.contrast, 4.5) << link.text.toStdString() << ": " << m.text.name().toStdString() << " on "
                                        << m.background.name().toStdString();
        }
    }
}

} // namespace
