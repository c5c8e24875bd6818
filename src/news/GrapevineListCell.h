#pragma once

// The rows of a rumour list. GrapevineListCell is one rumour on its card ("GV_model_index_background"):
// sub-views by tag 100 avatar, 101 name, 102 stock, 103 content (17-point system font wrapped to
// 243 points), 104 the relative time, 105 "可信%lu", 106 "不可信%lu", 107 "转发%lu", 108 the unread
// mark, 109 the believe button, 110 the doubt button. The row is max(135, h + 117) high, h the
// content's height. Names are plain text, never markup.
//
// GrapevineSearchView is the market list's first row (40 high): tag 10000 the search field, 10001
// the button that opens the stock keyboard, 10002 the search button.
#include "news/GrapevineComponent.h"

#include "platform/TableViewCell.h"

class QLabel;
class QLineEdit;
class QMXImageAndDownFile;
class QColor;
class QPushButton;

namespace grapevine {
// A believe or doubt button of the rumour rows: outlined in its colour, grey when disabled.
QPushButton *voteButton(QWidget *parent, const QString &title, const QColor &color, int tag);
} // namespace grapevine

class GrapevineListCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("GrapevineListCellIdentifier");
    static inline const QString BackgroundPicture = QStringLiteral("GV_model_index_background");
    static inline const QString AnonymousName = QStringLiteral("匿名");
    enum Tag {
        AvatarTag = 100, NameTag, StockTag, ContentTag, TimeTag, TrueTag, FalseTag, ForwardTag, UnreadTag,
        BelieveTag, DoubtTag
    };
    static constexpr int kContentWidth = 243;
    static constexpr int kContentFontSize = 17;
    static constexpr int kMinHeight = 135;
    static constexpr int kExtraHeight = 117;

    explicit GrapevineListCell(QWidget *parent = nullptr);

    // Shows the rumour; `votable` enables both vote buttons. The poster's name and avatar show in
    // both lists (a reused row never keeps another rumour's poster), "匿名" and the placeholder
    // for a hidden one.
    void fill(const GrapevineComponent &item, bool votable);

    static int contentHeight(const QString &content);
    static int rowHeight(const GrapevineComponent &item);

    QPushButton *believeButton() const { return m_believe; }
    QPushButton *doubtButton() const { return m_doubt; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *contentLabel() const { return m_content; }
    QWidget *unreadMark() const { return m_unread; }
    QMXImageAndDownFile *avatar() const { return m_avatar; }

private:
    QWidget *m_card;
    QMXImageAndDownFile *m_avatar;
    QLabel *m_name;
    QLabel *m_stock;
    QLabel *m_content;
    QLabel *m_time;
    QLabel *m_true;
    QLabel *m_false;
    QLabel *m_forward;
    QWidget *m_unread;
    QPushButton *m_believe;
    QPushButton *m_doubt;
};

class GrapevineSearchView : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("GrapevineSearchView");
    enum Tag { FieldTag = 10000, KeyboardTag = 10001, SearchTag = 10002 };
    static constexpr int kHeight = 40;

    explicit GrapevineSearchView(QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QPushButton *keyboardButton() const { return m_keyboard; }
    QPushButton *searchButton() const { return m_search; }

private:
    QLineEdit *m_field;
    QPushButton *m_keyboard;
    QPushButton *m_search;
};
