/*
 * Loads the invitees of one vote and lays them out as picture tiles in a scroll view below the
 * title bar. viewDidLoad() takes the vote id, builds the scroll view and sends the request; the
 * reply handler extends the list and has the missing tiles made. The list and the tiles run in
 * parallel, tile i showing invitee i, so entries may be added at the end but not removed or
 * reordered.
 */
#include "vote/CheckInviteeViewController.h"

#include "toolkit/ElidedLabel.h"

#include "vote/RoraduroDict.h"
#include "vote/RoraduroJsonParser.h"
#include "vote/StockPickPalette.h"
#include "vote/StockPickTexts.h"
#include "vote/VoteChrome.h"

#include "core/QMXBaseParserJson.h"
#include "core/QMXScrollView.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

CheckInviteeViewController::CheckInviteeViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = votechrome::setUp(this, QStringLiteral("被邀请者"));
    bar.back->setObjectName(QStringLiteral("gobackBtn"));
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
}

void CheckInviteeViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // The id is copied before dropModel(), which discards the model it is read from.
    m_pickId = roraduro::text(roraduro::CheckInviteePickId);
    roraduro::dropModel();

    const int top = ui::metrics::titleBarHeight;
    m_imageScrollView = new QMXScrollView(this);
    m_imageScrollView->setObjectName(QStringLiteral("imageScrollView"));
    m_imageScrollView->setGeometry(0, top, ui::metrics::screenWidth, std::max(0, height() - top));
    m_imageScrollView->setBackgroundColor(stockpick::colors::page);
    m_imageScrollView->setAlwaysBounceVertical(true);
    // Lowered beneath its sibling widgets, so the title bar made in the constructor stays on top.
    m_imageScrollView->lower();
    reqGetInvitee();
}

void CheckInviteeViewController::reqGetInvitee()
{
    if (m_pickId.isEmpty())
        return; // opened without a vote: nothing to ask
    showProgressDefaultText();
    // The reply can arrive after the page is gone; the guarded pointer is then null and both
    // callbacks do nothing.
    QPointer<CheckInviteeViewController> self(this);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqGetInviteeList(
        this, m_pickId, [self](const QVariant &reply) { if (self) self->reqGetInviteeFinished(reply); },
        [self](const QMXHttpError &) { if (self) self->reqGetInviteeFailed(); });
    // Without a request object the start counts as a failure, which also takes down the progress
    // display shown above.
    if (!sent)
        reqGetInviteeFailed();
}

void CheckInviteeViewController::reqGetInviteeFinished(const QVariant &reply)
{
    dismissProgress();
    // Invitees are appended, not replaced, which keeps the indices of tiles already laid out
    // valid.
    if (QMXBaseParserJson::boolParser(reply, QStringLiteral("success")))
        m_inviteeDataArr.append(RoraduroJsonParser().parseInviteeList(reply));
    else
        showToastCenter(RefusedToast);
    createInviteeHeadImage();
}

void CheckInviteeViewController::reqGetInviteeFailed()
{
    dismissProgress();
    showToastCenter(FailedToast);
}

void CheckInviteeViewController::createInviteeHeadImage()
{
    if (!m_imageScrollView)
        return;
    QWidget *content = m_imageScrollView->contentView();
    // Starts at the first invitee without a tile: with 8 tiles and 11 invitees it makes tiles 8 to
    // 10, and a repeated call makes none. The content view owns the widgets as their parent; Tile
    // just points to them.
    for (int i = int(m_tiles.size()); i < m_inviteeDataArr.size(); ++i) {
        const RoraduroComponent &invitee = *m_inviteeDataArr.at(i);
        Tile tile;
        tile.view = new QWidget(content);
        tile.view->setObjectName(QStringLiteral("inviteeTile"));
        tile.frame = stockpick::inviteeTileFrame(i).toRect();
        // The name (60 to 80 down) stands below the 70-point tile: the view reaches down to it.
        tile.view->setGeometry(tile.frame.adjusted(0, 0, 0, 10));
        tile.picture = new QMXImageAndDownFile(QRect(2, 2, 60, 60), tile.view);
        tile.picture->showHeadImageViewWithURL(invitee.headUrl, true);
        auto *name = new ElidedLabel(tile.view);
        tile.name = name;
        name->setText(invitee.name);
        name->setGeometry(0, 60, 60, 20);
        name->setAlignment(Qt::AlignCenter);
        // A long name shrinks down to NameMinimumFontSize and then ends in "…", never cut at its sides.
        int size = NameFontSize;
        // Sizes 14 down to 11 are measured in turn; 10 is taken unmeasured, and a name still too
        // wide there is left to the label to shorten.
        while (size > NameMinimumFontSize && QFontMetrics(ui::systemFont(size)).horizontalAdvance(invitee.name) > name->width())
            --size;
        name->setFont(ui::systemFont(size));
        ui::setTextColor(tile.name, stockpick::colors::names);
        tile.name->setAttribute(Qt::WA_TranslucentBackground);
        // A child added to a parent that is already visible stays hidden until it is shown.
        tile.view->show();
        m_tiles.append(tile);
    }
    const qreal height = stockpick::inviteeContentHeight(int(m_inviteeDataArr.size()), m_imageScrollView->height());
    // A negative height means that no new content size is needed, so the current one stays.
    if (height >= 0)
        m_imageScrollView->setContentSize(QSizeF(m_imageScrollView->width(), height));
}
