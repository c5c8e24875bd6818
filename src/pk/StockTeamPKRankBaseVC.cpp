/*
 * Gives the ranking screens their title bar, share key and table, and decides whose ranking they
 * show. A subclass asks hasMsgParams whether a server message waits and calls takeMsgParams to
 * consume it; from then on rankUserId answers the message's user if it named one. Sharing runs
 * from the key's menu through this class to m_sharer, with the text and card details supplied by
 * the subclass.
 */
#include "pk/StockTeamPKRankBaseVC.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"

#include "core/Session.h"

#include <QJsonDocument>
#include <QPushButton>

StockTeamPKRankBaseVC::StockTeamPKRankBaseVC(const QString &caption, QWidget *parent)
    : StockTeamPKBaseVC(parent), m_sharer(this)
{
    m_titleBar = pkchrome::setUp(this, caption);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pk::colors::teamGround);
    setPalette(pal);
    connect(m_titleBar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_shareBtn = m_titleBar.addShareButton();
    m_shareBtn->setObjectName(QStringLiteral("shareBtn"));
    m_shareBtn->setType(3);
    m_shareBtn->setWbsbDelegate(this);
}

StockTeamPKRankBaseVC::~StockTeamPKRankBaseVC()
{
    // The key holds a plain pointer to this screen as its delegate, so the link is cut before the
    // screen is gone.
    if (m_shareBtn)
        m_shareBtn->setWbsbDelegate(nullptr);
}

QString StockTeamPKRankBaseVC::medalPicture(qint64 place)
{
    switch (place) {
    case 1:
        return QStringLiteral("StockTeamPK_ranking_gold");
    case 2:
        return QStringLiteral("StockTeamPK_ranking_silver");
    case 3:
        return QStringLiteral("StockTeamPK_ranking_bronze");
    default:
        return {};
    }
}

QString StockTeamPKRankBaseVC::myUserId() const
{
    return Session::current().userId();
}

QString StockTeamPKRankBaseVC::rankUserId() const
{
    return m_bCheckOthers ? m_taUserId : myUserId();
}

bool StockTeamPKRankBaseVC::hasMsgParams() const
{
    return getValueFromModelDictionary(MsgParams, MsgParams).isValid();
}

bool StockTeamPKRankBaseVC::takeMsgParams()
{
    const QVariant params = getValueFromModelDictionary(MsgParams, MsgParams);
    if (!params.isValid())
        return false;
    // Removed before it is parsed, so an unreadable message is also used up and does not come back
    // at the next appearance.
    removeModelDictionaryFromParamDictionary(MsgParams);
    const QVariant parsed = QJsonDocument::fromJson(params.toString().toUtf8()).toVariant();
    // Text that is not a JSON object gives an empty map here, hence an invalid id that neither
    // branch below accepts.
    const QVariant id = parsed.toMap().value(QStringLiteral("userId"));
    // Only a plain id names a user; a message without one leaves the screen on whom it shows.
    QString text;
    // A number counts only if whole and not negative: 12345.0 becomes "12345", while 12.5 and -3
    // leave the text empty.
    if (id.typeId() == QMetaType::QString)
        text = id.toString().trimmed();
    else if (id.typeId() == QMetaType::Double || id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int)
        text = id.toDouble() >= 0 && id.toDouble() == double(qint64(id.toDouble())) ? QString::number(qint64(id.toDouble())) : QString();
    if (!text.isEmpty()) {
        m_taUserId = text;
        m_bCheckOthers = true;
    }
    // True means that a message was taken, not that the user changed; the caller cannot tell the
    // two apart from this answer.
    return true;
}

ui::TableView *StockTeamPKRankBaseVC::makeTable(int top)
{
    auto *table = new ui::TableView(this);
    table->setGeometry(0, top, width(), height() - top);
    table->setBackgroundColor(pk::colors::teamGround);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    table->show();
    return table;
}

void StockTeamPKRankBaseVC::WBShareBtnMenuOnClick(int row)
{
    const QString text = getCompetitionShareText();
    // The card carries the signed-in user's id even while another user's ranking is on screen.
    m_sharer.shareRow(row, text,
                      TeamPkSharer::card(text, shareActivity(), shareScreen(), QVariantMap{{QStringLiteral("userId"), myUserId()}}));
}

void StockTeamPKRankBaseVC::weiboFriendLoginFinish()
{
    m_sharer.weiboFriendLoginFinish();
}

void StockTeamPKRankBaseVC::weiboFriendError(int code)
{
    m_sharer.weiboFriendError(code);
}
