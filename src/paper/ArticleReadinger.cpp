/*
 * Turns the reply about friends who read an article into a grid of cells and tells the delegate
 * when the strip's height has changed. A request empties the list, the reply is parsed into a new
 * one, and showReaders rebuilds the cells from it. The cells hold no reader of their own: a chat
 * key knows only its position, which buttonPressed looks up in the current list. List and cells
 * must therefore be replaced together.
 */
#include "paper/ArticleReadinger.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/QMXHttpError.h"
#include "paper/NPMJsonParser.h"
#include "paper/PaperPalette.h"
#include "platform/Fonts.h"
#include "platform/View.h"
#include "toolkit/ChatPickerService.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QAbstractButton>
#include <QPainter>

namespace {

// The reader's chat key: an outlined white key, painted (a strip shows twenty, and style sheets
// would cost a frame to build them).
class OutlinedKey : public QAbstractButton {
public:
    OutlinedKey(const QString &text, QWidget *parent) : QAbstractButton(parent)
    {
        setText(text);
        setFont(ui::systemFont(13));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::colors::separator, 1));
        p.setBrush(isDown() ? ui::colors::cellHighlight : ui::colors::white);
        // The half-point inset keeps the whole 1-wide outline inside the widget, as the pen is
        // centred on the path.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(paper::colors::rowTitle);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

ArticleReadinger::ArticleReadinger(QWidget *parent) : QMXBaseView(parent)
{
    setObjectName(QStringLiteral("articleReadinger"));
    resize(320, 188);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, paper::colors::readerStrip);
    setPalette(p);
    auto *caption = new QLabel(QStringLiteral("读过的好友"), this);
    caption->setFont(ui::systemFont(15, true));
    ui::setTextColor(caption, paper::colors::rowTitle);
    caption->setGeometry(12, 10, 100, 20);
    m_countLabel = new QLabel(QStringLiteral("0"), this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setFont(ui::systemFont(15));
    ui::setTextColor(m_countLabel, paper::colors::headline);
    m_countLabel->setGeometry(112, 10, 60, 20);
}

int ArticleReadinger::heightFor(int readers)
{
    const int n = std::min(readers, MaxCells);
    // Adding 2 before dividing rounds the rows up: 4 readers take 2 rows and 336 points, 20 take 7
    // rows and 1076. More than 20 give the same height as 20.
    return n <= 0 ? EmptyHeight : (n + 2) / 3 * 148 + 40;
}

QPoint ArticleReadinger::cellOrigin(int index)
{
    // Index 4 is the second cell of the second row, at (112, 188).
    return {(index % 3) * 102 + 10, (index / 3) * 148 + 40};
}

void ArticleReadinger::requestData(const QString &paperRelArticleId)
{
    // Emptied before the reply, so a tap on a cell still standing from an earlier showing finds no
    // reader and opens no chat.
    m_dataList.clear();
    ComponentsNetWorkManage::shareSingleNetWork()->reqNewspaperReadFriends(
        this, paperRelArticleId, Session::current().userId(), [this](const QVariant &reply) { requestFinished(reply); },
        [](const QMXHttpError &) {});
}

void ArticleReadinger::requestFinished(const QVariant &reply)
{
    QList<FriendBaseItem> readers;
    NPMJsonParser().parserReadFriendBase(reply, readers);
    showReaders(readers);
}

void ArticleReadinger::showReaders(const QList<FriendBaseItem> &readers)
{
    m_dataList = readers;
    const int n = int(readers.size());
    if (n == 0) {
        resize(width(), EmptyHeight);
        // The delegate is told with no readers too, and in both cases after the resize, so it can
        // read the new height from the strip.
        if (m_delegate)
            m_delegate->articleReadingerNeedUpdate();
        return;
    }
    // The count is the full number, not the number of cells: 25 readers show "25" above 20 cells.
    m_countLabel->setText(QString::number(n));
    // The cells of the previous showing go at once, so a lookup by tag finds only the new ones.
    for (QWidget *old : findChildren<QWidget *>(QStringLiteral("ReaderCtrl"), Qt::FindDirectChildrenOnly))
        delete old;
    const int shown = std::min(n, MaxCells);
    for (int i = 0; i < shown; ++i) {
        const FriendBaseItem &reader = readers.at(i);
        auto *cell = new QWidget(this);
        cell->setObjectName(QStringLiteral("ReaderCtrl"));
        ui::setTag(cell, CellTagBase + i);
        cell->setGeometry(QRect(cellOrigin(i), QSize(CellWidth, CellHeight)));
        auto *picture = new QMXHeadView(QRect(16, 6, 60, 60), cell);
        ui::setTag(picture, 100);
        picture->showImageViewWithURL(reader.headurl, false, reader.userId, true, reader.userLevel);
        auto *name = new QLabel(reader.name, cell);
        name->setTextFormat(Qt::PlainText);
        name->setAlignment(Qt::AlignCenter);
        name->setFont(ui::systemFont(13));
        ui::setTextColor(name, paper::colors::rowTitle);
        name->setGeometry(0, 72, CellWidth, 18);
        ui::setTag(name, 101);
        auto *chat = new OutlinedKey(QStringLiteral("私聊"), cell);
        chat->setGeometry(16, 100, 60, 26);
        ui::setTag(chat, 102);
        // The key carries its cell's tag, 200 to 219, rather than the reader, so the order of the
        // cells must stay that of the list.
        connect(chat, &QAbstractButton::clicked, this, [this, i] { buttonPressed(CellTagBase + i); });
        // Without the chat library's picker there is no chat to open.
        chat->setVisible(ChatPickerService::shared() != nullptr);
        // A child added to a parent that is already on screen stays hidden until it is shown.
        cell->show();
    }
    resize(width(), heightFor(n));
    if (m_delegate)
        m_delegate->articleReadingerNeedUpdate();
}

void ArticleReadinger::buttonPressed(int cellTag)
{
    const int index = cellTag - CellTagBase;
    // The list may have been emptied since the cell was built, so the position is checked again
    // here.
    if (index < 0 || index >= m_dataList.size() || !m_delegate)
        return;
    m_delegate->createChat(m_dataList.at(index).userId);
}
