/*
 * Stacks the profile tab from top to bottom by arithmetic alone: text heights come from the
 * measurer passed in, and each piece starts below the one before it. Label rectangles are relative
 * to their row and row rectangles to the block, so the caller must nest its widgets the same way.
 */
#include "friends/FriendHomeDataLayout.h"

#include "core/CommonUtil.h"
#include "platform/Fonts.h"

#include <QFontMetricsF>

#include <algorithm>

FriendHomeDataLayout FriendHomeDataLayout::compute(const Input &input, const Measure &measure)
{
    FriendHomeDataLayout l;
    // No label is shorter than 21, so a one-line text keeps its row at 41, while a text measured
    // at 40 makes the row 41 + 19 = 60.
    const auto labelHeight = [&](const QString &text, qreal width, bool anyCharacter) {
        return std::max(BaseLabelHeight, measure(text, FontSize, width, anyCharacter));
    };
    qreal y = 10;
    if (input.verified) {
        const qreal h = labelHeight(input.vipDes, AuthenticationWidth, true);
        l.authenticationLabel = QRectF(105, 10, AuthenticationWidth, h);
        l.authenticationBox = QRectF(0, 10, input.width, BaseRowHeight + (h - BaseLabelHeight));
        y = l.authenticationBox.bottom() + 10;
    }
    const qreal descHeight = labelHeight(input.description, DescriptionWidth, false);
    l.descriptionLabel = QRectF(12, 10, DescriptionWidth, descHeight);
    l.descriptionRow = QRectF(0, y, input.width, BaseRowHeight + (descHeight - BaseLabelHeight));
    qreal rowY = 0;
    for (int i = 0; i < 5; ++i) {
        const qreal h = labelHeight(input.rows.value(i), RowWidth, false);
        l.rowLabels.append(QRectF(105, 10, RowWidth, h));
        l.rows.append(QRectF(0, rowY, input.width, BaseRowHeight + (h - BaseLabelHeight)));
        rowY = l.rows.last().bottom();
    }
    l.block = QRectF(0, l.descriptionRow.bottom() + 10, input.width, rowY);
    const qreal bottom = l.block.bottom();
    if (input.isFriend) {
        l.deleteButton = QRectF(0, bottom + 20, input.width, DeleteButtonHeight);
        // With the block ending at 266 the button spans 286 to 331. A view 340 high is below 341,
        // so the content becomes 351 and scrolls; at 341 it stays 341.
        l.contentHeight = input.visibleHeight < bottom + 75 ? bottom + 85 : input.visibleHeight;
    } else {
        l.contentHeight = input.visibleHeight < bottom + 10 ? bottom + 10 : input.visibleHeight;
    }
    return l;
}

qreal FriendHomeDataLayout::measure(const QString &text, qreal fontSize, qreal width, bool anyCharacter)
{
    if (!anyCharacter)
        return CommonUtil::getPerfectSizeByText(text, fontSize, width).height();
    const QFontMetricsF metrics(ui::systemFont(fontSize));
    return metrics.boundingRect(QRectF(0, 0, width, 20000), Qt::TextWrapAnywhere, text).height();
}
