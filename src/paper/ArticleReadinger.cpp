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
#include <QPushButton>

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
    return n <= 0 ? EmptyHeight : (n + 2) / 3 * 148 + 40;
}

QPoint ArticleReadinger::cellOrigin(int index)
{
    return {(index % 3) * 102 + 10, (index / 3) * 148 + 40};
}

void ArticleReadinger::requestData(const QString &paperRelArticleId)
{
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
        if (m_delegate)
            m_delegate->articleReadingerNeedUpdate();
        return;
    }
    m_countLabel->setText(QString::number(n));
    for (int tag = CellTagBase; tag < CellTagBase + MaxCells; ++tag)
        delete ui::viewWithTag(this, tag);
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
        auto *chat = new QPushButton(QStringLiteral("私聊"), cell);
        chat->setFont(ui::systemFont(13));
        chat->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:4px;}"
                                           "QPushButton:pressed{background:%4;}")
                                .arg(ui::colors::css(paper::colors::rowTitle), ui::colors::css(ui::colors::white),
                                     ui::colors::css(ui::colors::separator), ui::colors::css(ui::colors::cellHighlight)));
        chat->setGeometry(16, 100, 60, 26);
        ui::setTag(chat, 102);
        connect(chat, &QPushButton::clicked, this, [this, i] { buttonPressed(CellTagBase + i); });
        // Without the chat library's picker there is no chat to open.
        chat->setVisible(ChatPickerService::shared() != nullptr);
        cell->show();
    }
    resize(width(), heightFor(n));
    if (m_delegate)
        m_delegate->articleReadingerNeedUpdate();
}

void ArticleReadinger::buttonPressed(int cellTag)
{
    const int index = cellTag - CellTagBase;
    if (index < 0 || index >= m_dataList.size() || !m_delegate)
        return;
    m_delegate->createChat(m_dataList.at(index).userId);
}
