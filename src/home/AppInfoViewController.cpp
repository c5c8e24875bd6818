/*
 * Loads one component's details from the server, shows them in a two-section table and lets the
 * user add or open the component. viewDidLoad() takes the component id, builds the table and calls
 * requestDetails(); detailsFinished() fills m_appInfoItem, sets m_loaded and reloads, and the
 * table callbacks then draw from that item. The button reads the same item: it opens the entry
 * screen or sends an add request, whose success updates the item and reloads again. Both requests
 * share m_bReqFinished, so one runs at a time and each way a request can end must set it back to
 * true.
 */
#include "home/AppInfoViewController.h"

#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/QMXUser.h"
#include "home/AppInfoSQL.h"
#include "home/AppmarketJsonParser.h"
#include "home/HomeTitleBar.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

const QString kHeaderCellId = QStringLiteral("AppInfoHeaderCellIdentifier");
const QString kBodyCellId = QStringLiteral("AppInfoBodyCellIdentifier");
const QString kFooterCellId = QStringLiteral("AppInfoFooterCellIdentifier");
// The width has to equal AppInfoPicView::kPageWidth, on which the pager's page arithmetic rests.
// Of the height, 400 goes to the pictures and 20 to the page control.
const QRect kPicFrame(0, 10, 320, 420);

// "AppInfoHeaderCell": logo 99, name 100, version 101, date 102, button 103, installs 104.
class AppInfoHeaderCell : public ui::TableViewCell {
public:
    // Builds only the fixed parts. Cells are reused, so whatever depends on the component, the
    // button's title and colours included, is set on each pass through cellForRowAtIndexPath().
    AppInfoHeaderCell() : ui::TableViewCell(Style::Default, kHeaderCellId)
    {
        setSelectionStyle(SelectionStyle::None);
        logo = new QMXImageAndDownFile(QRect(15, 15, 64, 64), contentView());
        ui::setTag(logo, 99);
        name = hometitle::plainLabel(contentView(), 100, 17, ui::colors::textPrimary);
        name->setGeometry(92, 14, 130, 22);
        installs = hometitle::plainLabel(contentView(), 104, 12, ui::colors::textSecondary);
        installs->setGeometry(92, 38, 130, 16);
        version = hometitle::plainLabel(contentView(), 101, 13, ui::colors::textSecondary);
        version->setGeometry(92, 58, 130, 16);
        // The date may reach x 252, past the button's left edge at 230, because the button ends at
        // y 52 and the date starts at 78. The labels above it stop at 222.
        date = hometitle::plainLabel(contentView(), 102, 13, ui::colors::textSecondary);
        date->setGeometry(92, 78, 160, 16);
        button = new QPushButton(contentView());
        button->setObjectName(QStringLiteral("addOrOpenButton"));
        button->setFont(ui::systemFont(15, true));
        button->setGeometry(230, 20, 76, 32);
        ui::setTag(button, 103);
    }
    QMXImageAndDownFile *logo;
    QLabel *name, *installs, *version, *date;
    QPushButton *button;
};

// An empty frame for the pictures row; cellForRowAtIndexPath() puts the screen's one pager into
// it.
class AppInfoBodyCell : public ui::TableViewCell {
public:
    AppInfoBodyCell() : ui::TableViewCell(Style::Default, kBodyCellId) { setSelectionStyle(SelectionStyle::None); }
};

// "AppInfoFooterCell": the description (tag 100) and the feedback button (tag 101).
class AppInfoFooterCell : public ui::TableViewCell {
public:
    // The label and the button get no geometry here, since both depend on the height of the
    // description and are placed when the row is filled.
    AppInfoFooterCell() : ui::TableViewCell(Style::Default, kFooterCellId)
    {
        setSelectionStyle(SelectionStyle::None);
        text = hometitle::plainLabel(contentView(), 100, 16, ui::colors::textPrimary);
        text->setObjectName(QStringLiteral("introduction"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        feedback = new QPushButton(QStringLiteral("意见反馈"), contentView());
        feedback->setObjectName(QStringLiteral("feedbackButton"));
        feedback->setFont(ui::systemFont(15));
        feedback->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border-radius:4px;}")
                                    .arg(ui::colors::css(ui::colors::accentStrong)));
        ui::setTag(feedback, 101);
    }
    QLabel *text;
    QPushButton *feedback;
};

} // namespace

AppInfoViewController::AppInfoViewController(QWidget *parent) : QMXBaseViewController(parent)
{
    hometitle::prepareScreen(this, Qt::white);
}

AppInfoViewController::~AppInfoViewController()
{
    // The pager lives inside a table cell and may already be gone, in which case the QPointer is
    // null. If it still exists, it outlasts this destructor body and must not call back into a
    // half-destroyed screen.
    if (m_picView)
        m_picView->setDelegate(nullptr);
    hometitle::detachTable(m_tableView);
}

void AppInfoViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    hometitle::build(this, QStringLiteral("组件详情"), [this] { backAction(); });
    // A missing or non-numeric value becomes 0. The entry is removed after reading so that a later
    // load can't pick up this id by mistake.
    m_componentId = getValueFromModelDictionary(AppMarketDict, QStringLiteral("componentId")).toString().toInt();
    removeParamFromModelDictionary(AppMarketDict, QStringLiteral("componentId"));
    m_tableView = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, height() - ui::metrics::titleBarHeight);
    m_tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The click is connected where the cell is created, not where it is filled; otherwise each
    // reuse would add another connection and one press would act several times.
    m_tableView->registerCellFactory(kHeaderCellId, [this] {
        auto *cell = new AppInfoHeaderCell;
        connect(cell->button, &QPushButton::clicked, this, [this] { addOrOpenPressed(); });
        return cell;
    });
    m_tableView->registerCellFactory(kBodyCellId, [] { return new AppInfoBodyCell; });
    m_tableView->registerCellFactory(kFooterCellId, [this] {
        auto *cell = new AppInfoFooterCell;
        connect(cell->feedback, &QPushButton::clicked, this, [this] { feedbackPressed(); });
        return cell;
    });
    // The table can have its data source before the reply is in, because numberOfSections()
    // answers 0 until m_loaded is set.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Takes the table's place when the server refuses the id, and stays hidden until then.
    m_notFound = new QLabel(this);
    m_notFound->setObjectName(QStringLiteral("notFoundLabel"));
    m_notFound->setAlignment(Qt::AlignCenter);
    m_notFound->setWordWrap(true);
    m_notFound->setFont(ui::systemFont(16));
    ui::setTextColor(m_notFound, ui::colors::textSecondary);
    m_notFound->setGeometry(20, ui::metrics::titleBarHeight + 40, ui::metrics::screenWidth - 40, 60);
    m_notFound->hide();
    // Comes last because requestDetails() hides the table at once and so needs m_tableView to
    // exist.
    requestDetails();
}

void AppInfoViewController::showTable(bool shown)
{
    m_tableView->setVisible(shown);
    if (shown)
        m_tableView->reloadData();
}

void AppInfoViewController::requestDetails()
{
    // A call during a running details or add request is dropped, not queued. Without a signed-in
    // user nothing is sent and no message appears.
    if (!m_bReqFinished)
        return;
    const QMXUser *u = user();
    if (!u || u->userId.isEmpty())
        return;
    m_bReqFinished = false;
    showTable(false);
    showProgressDefaultText();
    // Shared by the error callback and the case where no request was started. The callback below
    // holds its own copy, since this local is gone by the time a reply arrives. The table stays
    // hidden after a failure.
    const auto failed = [this] {
        m_bReqFinished = true;
        dismissProgress();
        showToast(QStringLiteral("查询信息失败"));
    };
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqAppInfo(
        this, u->userId, QString::number(m_componentId), [this](const QVariant &reply) { detailsFinished(reply); },
        [failed](const QMXHttpError &) { failed(); });
    // With no request object no reply can be counted on, and m_bReqFinished would stay false and
    // block both later loads and adds.
    if (!sent)
        failed();
}

void AppInfoViewController::detailsFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    // A refusal (an id the server does not know) has no component to show or to add.
    QString message;
    // The add reply's parser serves here just to tell acceptance from refusal and to get the
    // server's message; the details themselves are read by parseAppInfo() below. After a refusal
    // m_loaded is not set, so on a first load the add button has nothing to act on.
    if (!AppmarketJsonParser().parseAddComponents(reply, message)) {
        m_notFound->setText(message.isEmpty() ? QStringLiteral("该组件不存在") : message);
        m_notFound->show();
        return;
    }
    m_notFound->hide();
    m_appInfoItem = AppmarketJsonParser().parseAppInfo(reply);
    // Keeps the day and drops the time: "yyyy-mm-dd hh:mm" becomes "yyyy-mm-dd". A text without a
    // blank stays whole.
    const qsizetype blank = m_appInfoItem.versionDatetime.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        m_appInfoItem.versionDatetime = m_appInfoItem.versionDatetime.left(blank);
    // Must be set before showTable(), whose reload asks numberOfSections() and would otherwise get
    // 0.
    m_loaded = true;
    showTable(true);
}

// ---- table ------------------------------------------------------------------------------------

int AppInfoViewController::introductionRowHeight(const QString &text) const
{
    // Must match the layout in cellForRowAtIndexPath(): the text starts at 12, the button at
    // textHeight + 40 and is 36 high, which leaves 36 below it. A text 100 high gives a row of 212
    // with the button from 140 to 176; up to a text height of 48 the minimum of 160 applies.
    // Rounding up keeps the last line from being cut.
    const int textHeight = int(std::ceil(getPerfectSizeByText(text, 16, kIntroductionWidth).height()));
    return std::max(kFooterCellHeight, textHeight + 112);
}

qreal AppInfoViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return kHeaderRowHeight;
    return indexPath.row == 0 ? kPicturesRowHeight : introductionRowHeight(m_appInfoItem.detailIntroduction);
}

QWidget *AppInfoViewController::viewForHeaderInSection(ui::TableView *, int section)
{
    // Only the section with pictures and description has a title; its height has to agree with
    // heightForHeaderInSection().
    if (section != 1)
        return nullptr;
    // "AppInfoBodyHeader"
    auto *header = new QLabel(QStringLiteral("  组件介绍"));
    header->setObjectName(QStringLiteral("bodyHeader"));
    header->setFont(ui::systemFont(15, true));
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;}")
                              .arg(ui::colors::css(ui::colors::textPrimary), ui::colors::css(ui::colors::groupedTableBackground)));
    header->resize(ui::metrics::screenWidth, kBodyHeaderHeight);
    return header;
}

ui::TableViewCell *AppInfoViewController::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const AppInfoItem &item = m_appInfoItem;
    if (indexPath.section == 0) {
        // The casts in this method hold because viewDidLoad() registers a factory of exactly this
        // cell type under each identifier.
        auto *cell = static_cast<AppInfoHeaderCell *>(tableView->dequeueReusableCell(kHeaderCellId, indexPath));
        cell->logo->showImageViewWithURL(item.componentLogo, false);
        cell->name->setText(item.componentName);
        cell->version->setText(QStringLiteral("版本:%1").arg(item.versionName));
        cell->date->setText(QStringLiteral("更新日期:%1").arg(item.versionDatetime));
        cell->installs->setText(QStringLiteral("(%1安装)").arg(CommonUtil::formatDateForLong(item.dcount)));
        // The title, the colours and the action in addOrOpenPressed() all follow isAddorUpdate, so
        // the button does what it says.
        cell->button->setText(item.isAddorUpdate ? QStringLiteral("打 开") : QStringLiteral("添 加"));
        const QString image = item.isAddorUpdate ? QStringLiteral("msg_btn_background2") : QStringLiteral("msg_btn_background1");
        // Records the picture's name on the button; the look itself comes from the style sheet
        // below.
        cell->button->setProperty("backgroundImage", image);
        // The two button pictures: a green "open" and a blue "add" with rounded corners, deep
        // enough for their white titles.
        cell->button->setStyleSheet(QStringLiteral("QPushButton{color:white;border-radius:5px;background:%1;}"
                                                   "QPushButton:pressed{background:%2;}")
                                        .arg(ui::colors::css(item.isAddorUpdate ? QColor(40, 125, 45) : ui::colors::accentStrong),
                                             ui::colors::css(item.isAddorUpdate ? QColor(30, 100, 35) : QColor(15, 90, 135))));
        return cell;
    }
    if (indexPath.row == 0) {
        auto *cell = static_cast<AppInfoBodyCell *>(tableView->dequeueReusableCell(kBodyCellId, indexPath));
        // One pager is kept across reloads and moved to whichever cell shows the row. If its cell
        // was deleted, the pager went with it, the QPointer is null and a new one is made.
        if (!m_picView) {
            m_picView = new AppInfoPicView(kPicFrame, item.picArray, cell->contentView());
            m_picView->setDelegate(this);
        } else {
            if (m_picView->parentWidget() != cell->contentView())
                m_picView->setParent(cell->contentView());
            // Comes after setParent(), which moves a widget to the origin of its new parent, so
            // the frame has to be set again.
            m_picView->setPicFrame(kPicFrame, item.picArray);
        }
        // Needed in both cases: setParent() hides a widget, and a new child of a visible cell
        // starts hidden.
        m_picView->show();
        return cell;
    }
    auto *cell = static_cast<AppInfoFooterCell *>(tableView->dequeueReusableCell(kFooterCellId, indexPath));
    // Measured with the same font size and width as in introductionRowHeight(); if the two differ,
    // the button no longer fits the row.
    const int textHeight = int(std::ceil(getPerfectSizeByText(item.detailIntroduction, 16, kIntroductionWidth).height()));
    cell->text->setGeometry(20, 12, kIntroductionWidth, textHeight);
    cell->text->setText(item.detailIntroduction);
    cell->feedback->setGeometry(20, textHeight + 40, 120, 36);
    return cell;
}

void AppInfoViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void AppInfoViewController::appInfoPicViewScrollViewDidScroll(ui::ScrollView *)
{
    // Moving through the pictures brings their row to the top of the table, so the whole pager
    // comes into view.
    m_tableView->scrollToRowAtIndexPath(ui::IndexPath{1, 0}, ui::TableView::ScrollPosition::Top, true);
}

// ---- add and open -----------------------------------------------------------------------------

void AppInfoViewController::addOrOpenPressed()
{
    // Before the details are in, the item holds defaults and would look like a component not yet
    // added.
    if (!m_loaded)
        return;
    if (m_appInfoItem.isAddorUpdate) {
        QString pview = m_appInfoItem.pview;
        if (pview.isEmpty()) {
            showToast(QStringLiteral("组件尚未开放，敬请期待"));
            return;
        }
        // Two screens need special care before opening: the newspaper list is told through its
        // dictionary to update, and the stock index screen opens under a name that differs from
        // the component's pview.
        if (pview == QLatin1String("SubscribedNewPaperList"))
            putValueToParamDictionary(NewspaperDict, true, QStringLiteral("needUpdate"));
        else if (pview == QLatin1String("StockPKIndexViewController"))
            pview = QStringLiteral("StockPKIndex");
        putValueToParamDictionary(ShowWelcomeImage, true, QStringLiteral("ShowWelcomeImage"));
        // Only names of the screen registry open; anything else (a typo, a path) opens nothing.
        if (pview == AppmarketJsonParser::ArenaScreenName)
            pagePresentModalLandscapeViewControllerForName(pview);
        else
            pageToOrBackWithName(pview);
        return;
    }
    // Only adding waits for a running request; opening, handled above, does not.
    if (!m_bReqFinished)
        return;
    const QMXUser *u = user();
    if (!u || u->userId.isEmpty())
        return;
    m_bReqFinished = false;
    showProgressDefaultText();
    // Leaves the item untouched, so the button still offers to add and the user can try again.
    const auto failed = [this] {
        m_bReqFinished = true;
        dismissProgress();
        showToast(QStringLiteral("添加组件失败"));
    };
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->reqAddComponents(
        this, u->userId, QString::number(m_componentId), [this](const QVariant &reply) { addFinished(reply); },
        [failed](const QMXHttpError &) { failed(); });
    if (!sent)
        failed();
}

void AppInfoViewController::addFinished(const QVariant &reply)
{
    m_bReqFinished = true;
    dismissProgress();
    QString message;
    // A refusal shows the server's message and changes nothing else.
    if (!AppmarketJsonParser().parseAddComponents(reply, message)) {
        showToast(message);
        return;
    }
    showToast(QStringLiteral("添加组件成功"));
    putValueToParamDictionary(AppMarketDict, true, QStringLiteral("needUpdate"));
    // The item is changed before the reload because the header cell takes its title, colours and
    // install count from it; a count of 7 shows as 8 without another details request.
    m_appInfoItem.isAddorUpdate = true;
    ++m_appInfoItem.dcount; // the server counts this add too
    m_tableView->reloadData();
    // The stored list lacks the new component, so it is emptied and not patched. The result is not
    // checked, and the add counts as done either way.
    AppInfoSQL().cleanAppSQL();
}

void AppInfoViewController::feedbackPressed()
{
    pageToViewControllerForName(QStringLiteral("FeedbackListController"));
}

void AppInfoViewController::backAction()
{
    goBack();
}
