#pragma once

#include "chat/Msg.h"
#include "platform/TableViewCell.h"

class QLabel;
class QMXImageAndDownFile;

// One row of a home card, 96 points high. Two looks share the class, each with its own reuse
// identifier: "NewHomeHotspotCell" for the rows of headline cards (with the row's picture) and
// "NewHomeDefaultCell" for the others. Its parts are found by tag, as the screen fills them:
// 31 title, 34 time, 32 text, 30 picture (headline rows only), 188 the divider (hidden on the third
// row). Every text is shown as plain text.
class NewHomeMessageCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString HotspotIdentifier = QStringLiteral("NewHomeHotspotCell");
    static inline const QString DefaultIdentifier = QStringLiteral("NewHomeDefaultCell");
    static constexpr int Height = 96;
    enum Tag { TitleTag = 31, TimeTag = 34, ContentTag = 32, PictureTag = 30, DividerTag = 188 };
    // Headline texts longer than this are cut and end in "...".
    static constexpr int HeadlineTextLimit = 40;

    explicit NewHomeMessageCell(bool headline, QWidget *parent = nullptr);

    // Fills the parts for row `row` of a card.
    void setItem(const Msg &item, int row);

    // The text (tag 32) of a row: a headline row's content cut to 40 characters; another row's
    // content with "<br/>", "<br>" and line breaks shown as blanks.
    static QString rowText(bool headline, const QString &content);

    bool isHeadline() const { return m_headline; }

private:
    bool m_headline;
    QLabel *m_title;
    QLabel *m_time;
    QLabel *m_content;
    QMXImageAndDownFile *m_picture = nullptr;
    QWidget *m_divider;
};
