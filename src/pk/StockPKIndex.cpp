/*
 * Builds a page of two large picture keys, each with a title and a hint laid over it, and opens
 * the matching screen by name when one is pressed. entryKey makes one key with its texts, and the
 * constructor places the two keys and connects their clicks. The page sends no request and keeps
 * nothing but the pointers to its keys.
 */
#include "pk/StockPKIndex.h"

#include "pk/PkPalette.h"
#include "pk/PkScreenChrome.h"

#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton *entryKey(QWidget *screen, const QString &picture, const QString &title, const QString &hint, int top)
{
    auto *key = new QPushButton(screen);
    key->setGeometry(20, top, 280, 120);
    key->setFlat(true);
    key->setFocusPolicy(Qt::NoFocus);
    key->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    key->setIcon(QIcon(platform::Bundle::image(picture, QSize(280, 120))));
    key->setIconSize(QSize(280, 120));
    key->setProperty("pictureName", picture);
    // The texts lie over the key (not inside it, where the key's style would colour them).
    auto *caption = new QLabel(title, screen);
    // The texts are placed from the same top as the key, so they move with it; being created after
    // the key, they are stacked above it.
    caption->setGeometry(42, top + 26, 160, 34);
    caption->setFont(ui::systemFont(24, true));
    ui::setTextColor(caption, pk::colors::entryText);
    // Without this a press on the title would go to the label and its parent, the screen, and not
    // to the key beneath.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *sub = new QLabel(hint, screen);
    sub->setGeometry(42, top + 64, 150, 40);
    sub->setWordWrap(true);
    sub->setFont(ui::systemFont(13));
    ui::setTextColor(sub, pk::colors::entryText);
    sub->setAttribute(Qt::WA_TransparentForMouseEvents);
    return key;
}

} // namespace

StockPKIndex::StockPKIndex(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = pkchrome::setUp(this, QStringLiteral("股票PK"));
    connect(bar.back, &QPushButton::clicked, this, [this] { leftButtonClicked(); });
    m_teamPk = entryKey(this, QStringLiteral("stockpk_entry_team"), QStringLiteral("团队PK"),
                        QStringLiteral("两人组队对战赢积分"), ui::metrics::titleBarHeight + 40);
    m_teamPk->setObjectName(QStringLiteral("teamPkButton"));
    // The keys are 120 high, so the first ends 40 + 120 = 160 below the title bar and this one, at
    // 190, leaves a gap of 30.
    m_stockPk = entryKey(this, QStringLiteral("stockpk_entry_stock"), QStringLiteral("股票PK"),
                         QStringLiteral("选一只股票和好友比收益"), ui::metrics::titleBarHeight + 190);
    m_stockPk->setObjectName(QStringLiteral("stockPkButton"));
    connect(m_teamPk, &QPushButton::clicked, this, [this] { teamPkButtonClicked(); });
    connect(m_stockPk, &QPushButton::clicked, this, [this] { stockpkButtonClicked(); });
}

void StockPKIndex::leftButtonClicked() { goBack(); }

void StockPKIndex::teamPkButtonClicked() { pageToViewControllerForName(TeamPkScreen); }

void StockPKIndex::stockpkButtonClicked() { pageToViewControllerForName(StockPkScreen); }
