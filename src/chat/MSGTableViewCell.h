#pragma once

#include "chat/Msg.h"
#include "platform/TableViewCell.h"
#include "text/MLEmojiLabel.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QMXHeadView;
class QMXImageAndDownFile;

// One row of the message centre, in one of its four layouts (by the notice's tpType): text only,
// two keys (a friend request and its outcome, a suggested friend), or two keys under the stock's
// day chart. The layout's name is the row's reuse identifier. Its parts carry the tags the screen
// knows them by: 99 the sender's avatar, 1 the time, 2 the title, 3 the content, 10 and 11 the
// keys, 100 the chart picture.
//
// Geometry: avatar 45 x 45 at (10, 10); title, content and time in a column 230 wide from x 65,
// the content 5 points under the title; the keys (and the chart) under the time.
class MSGTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    enum class Layout { Zero, One, Three, Four };

    static constexpr int TextX = 65;
    static constexpr int TextWidth = 230;
    static constexpr int TitleTop = 10;
    static constexpr int TitleFontSize = 14;
    static constexpr int ContentFontSize = 16;

    static Layout layoutFor(qint32 tpType);
    static QString identifierFor(Layout layout);
    // The least height of a row of the layout.
    static int minimumHeight(Layout layout);
    // What a row adds to its title and content heights.
    static int extraHeight(Layout layout);

    explicit MSGTableViewCell(Layout layout, QWidget *parent = nullptr);

    // Lays the row out for a notice whose title is `titleHeight` high, with its content's pieces.
    void fill(const Msg &msg, qreal titleHeight, const std::shared_ptr<const MLEmojiLabelDictionary> &content);

    Layout layout() const { return m_layout; }
    QMXHeadView *avatar() const { return m_avatar; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *titleLabel() const { return m_title; }
    MLEmojiLabel *contentLabel() const { return m_content; }
    QPushButton *firstButton() const { return m_first; }
    QPushButton *secondButton() const { return m_second; }
    QMXImageAndDownFile *klineImage() const { return m_kline; }
    // Called when the chart picture is tapped.
    void setKlineTapped(std::function<void()> tapped) { m_klineTapped = std::move(tapped); }
    void tapKline()
    {
        if (m_klineTapped)
            m_klineTapped();
    }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Layout m_layout;
    QMXHeadView *m_avatar = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_title = nullptr;
    MLEmojiLabel *m_content = nullptr;
    QPushButton *m_first = nullptr;
    QPushButton *m_second = nullptr;
    QMXImageAndDownFile *m_kline = nullptr;
    QWidget *m_rule = nullptr;
    std::function<void()> m_klineTapped;
};
