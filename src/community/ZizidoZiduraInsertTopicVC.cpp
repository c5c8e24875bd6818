/*
 * Lets the user pick a topic, in one of two modes. With a delegate it is a picker that hands the
 * chosen topic back and dismisses itself; without one it searches stocks as well and opens the
 * topic screen. Typing rebuilds the stock and topic rows, the network adds further topics later,
 * and rowsOf decides which list each table section shows. A tap leads to chooseText, which records
 * the choice in the history of the current mode. The delegate has to be set before viewDidLoad,
 * where the placeholder and the history depend on the mode.
 */
#include "community/ZizidoZiduraInsertTopicVC.h"

#include "core/ChinaTime.h"

#include "community/CommunityTitleBar.h"
#include "core/QMXBaseParserJson.h"
#include "core/Session.h"
#include "core/ZizidoZiduraKeys.h"
#include "market/KeyboardDB.h"
#include "market/KeyboardSearchOptions.h"
#include "net/NetWorkManage.h"
#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kTopicCell = QStringLiteral("topicCell");
constexpr int kSearchBarHeight = 44;

// Entries that are not text, or are empty, are left out; a value that is no list gives an empty
// result.
QStringList stringsOf(const QVariant &list)
{
    QStringList out;
    for (const QVariant &v : list.toList())
        if (v.metaType().id() == QMetaType::QString && !v.toString().isEmpty())
            out << v.toString();
    return out;
}

} // namespace

ZizidoZiduraInsertTopicVC::ZizidoZiduraInsertTopicVC(QWidget *parent) : QMXBaseViewController(parent)
{
    // The hot topics of the last good reply fill the section until a new reply arrives.
    m_hotTopicArray = platform::UserDefaults::standard().stringList(HotTopicKey);
}

ZizidoZiduraInsertTopicVC::~ZizidoZiduraInsertTopicVC() { removeAllQMXHttpRequest(); }

void ZizidoZiduraInsertTopicVC::setDelegate(ZizidoZiduraInsertTopicDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    // The delegate alone selects the mode; passing null goes back to search mode.
    m_isInsertTopic = delegate != nullptr;
}

void ZizidoZiduraInsertTopicVC::setTitleText(const QString &text)
{
    m_titleText = text;
    // Before viewDidLoad there is no label yet; the stored text is then used when the title bar is
    // created.
    if (m_lbTitle)
        m_lbTitle->setText(text);
}

// Each mode has its own history, so stocks chosen in a search do not turn up among the topics to
// insert.
QString ZizidoZiduraInsertTopicVC::historyKey() const { return m_isInsertTopic ? HistoryTopicKey : QueryStockKey; }

void ZizidoZiduraInsertTopicVC::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    community::setScreenBackground(this, ui::colors::white);
    CommunityTitleBar title = CommunityTitleBar::create(this, m_titleText.isEmpty() ? QStringLiteral("话题") : m_titleText);
    m_lbTitle = title.title;
    connect(title.back, &QPushButton::clicked, this, &ZizidoZiduraInsertTopicVC::backAction);
    auto *barBackground = new QWidget(this);
    barBackground->setGeometry(0, ui::metrics::titleBarHeight, ui::metrics::screenWidth, kSearchBarHeight);
    community::setScreenBackground(barBackground, QColor(217, 217, 217));
    m_searchBar = new QLineEdit(barBackground);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setGeometry(8, 7, ui::metrics::screenWidth - 16, kSearchBarHeight - 14);
    m_searchBar->setPlaceholderText(m_isInsertTopic ? QStringLiteral("搜索话题") : QStringLiteral("搜索话题或股票"));
    m_searchBar->setFont(ui::systemFont(14));
    m_searchBar->setStyleSheet(QStringLiteral("QLineEdit{background:white;border:1px solid rgb(191,191,191);"
                                              "border-radius:4px;padding:0 6px;}"));
    connect(m_searchBar, &QLineEdit::textChanged, this, &ZizidoZiduraInsertTopicVC::searchTextChanged);
    // The keyboard's own key reads 搜索 and searches.
    ui::SoftKeyboard::setReturnKey(m_searchBar, ui::SoftKeyboard::ReturnKey::Search);
    connect(m_searchBar, &QLineEdit::returnPressed, this, &ZizidoZiduraInsertTopicVC::searchButtonClicked);
    const int top = ui::metrics::titleBarHeight + kSearchBarHeight;
    m_tvResult = new ui::TableView(ui::TableView::Style::Plain, this);
    m_tvResult->setObjectName(QStringLiteral("tvResult"));
    m_tvResult->setGeometry(0, top, ui::metrics::screenWidth, std::max(100, height() - top));
    m_tvResult->setBackgroundColor(ui::colors::white);
    m_tvResult->setDataSource(this);
    m_tvResult->setDelegate(this);
    loadHistory();
    // No error handler is given: a failed request simply leaves the stored hot topics in place.
    const QPointer<QMXHttpRequest> hot = NetWorkManage::shareSingleNetWork()->talkieFindHotTopic(
        this, Session::current().userId(), [this](const QVariant &reply) { hotTopicReply(reply); }, nullptr);
    Q_UNUSED(hot)
}

void ZizidoZiduraInsertTopicVC::viewDidAppear(bool animated)
{
    QMXBaseViewController::viewDidAppear(animated);
    const int top = ui::metrics::titleBarHeight + kSearchBarHeight;
    // The screen's height may have changed since viewDidLoad, so the list is fitted again.
    m_tvResult->setGeometry(0, top, ui::metrics::screenWidth, std::max(100, height() - top));
    // Focus is taken on the first appearance only, so returning from a topic does not bring the
    // keyboard up again.
    if (!m_focused) {
        m_focused = true;
        m_searchBar->setFocus();
    }
}

void ZizidoZiduraInsertTopicVC::loadHistory()
{
    // The map goes from the chosen text to the time of its last choice.
    m_userTopicDic = platform::UserDefaults::standard().map(historyKey());
    QStringList texts = m_userTopicDic.keys();
    // Newest choice first: the times are "yyyyMMddHHmmss" texts, which order as the times do.
    std::stable_sort(texts.begin(), texts.end(), [this](const QString &a, const QString &b) {
        return m_userTopicDic.value(a).toString() > m_userTopicDic.value(b).toString();
    });
    // Only the newest texts are listed; the map itself may hold more, up to the limit applied in
    // chooseText.
    m_historyArray = texts.mid(0, kHistoryShown);
}

void ZizidoZiduraInsertTopicVC::hotTopicReply(const QVariant &reply)
{
    const QStringList hot = stringsOf(QMXBaseParserJson::arrayParser(reply, QStringLiteral("topicName")));
    // A reply without topics must not wipe the list from an earlier one.
    if (hot.isEmpty())
        return;
    m_hotTopicArray = hot;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(HotTopicKey, hot);
    defaults.synchronize();
    // While only two sections show, the hot list waits for its section to come back.
    if (m_tvResult)
        m_tvResult->reloadData();
}

void ZizidoZiduraInsertTopicVC::searchTextChanged(const QString &text)
{
    // Stock rows belong to search mode, and the database is asked only for texts of one to six
    // characters. In the picker the stock list stays empty, so its section does not show.
    if (!m_isInsertTopic) {
        if (text.isEmpty()) {
            m_stockArray.clear();
        } else if (text.size() <= 6) {
            m_stockArray.clear();
            if (KeyboardDB *db = KeyboardDB::createDateBase()) {
                KeyboardSearchOptions options = KeyboardSearchOptions::forMatchMode(5, kStockRows);
                for (const StockInformation &stock : db->queryStock(text, options)) {
                    // Caps the rows here as well, however many the query returns.
                    if (m_stockArray.size() >= kStockRows)
                        break;
                    // A stock with jc "ABC" and fdm "sh600000" becomes "$ABC(SH600000)$".
                    m_stockArray << QStringLiteral("$%1(%2)$").arg(stock.jc, stock.fdm.toUpper());
                }
            }
        }
    }
    // The topic rows start afresh with each edit; once the text is empty they stay empty, which
    // brings the history and hot sections back.
    m_topicArray.clear();
    if (!text.isEmpty()) {
        // The typed text is itself the first row, so a topic can be chosen before any reply or
        // without a match: typing abc offers "#abc#". This row also marks a search as active for
        // rowsOf and searchTopicReply.
        m_topicArray << QStringLiteral("#%1#").arg(text);
        searchTopic(text);
    }
    if (m_tvResult)
        m_tvResult->reloadData();
}

void ZizidoZiduraInsertTopicVC::searchTopic(const QString &text)
{
    // The callback keeps its own copy of the text so that the reply can be compared with what the
    // field holds by then.
    NetWorkManage::shareSingleNetWork()->talkieSearchTopic(
        this, Session::current().userId(), text, [this, text](const QVariant &reply) { searchTopicReply(text, reply); },
        nullptr);
}

void ZizidoZiduraInsertTopicVC::searchButtonClicked()
{
    const QString text = m_searchBar->text();
    // Starts the topic search again for the current text; the stock rows are left as typing set
    // them.
    m_topicArray.clear();
    if (!text.isEmpty()) {
        m_topicArray << QStringLiteral("#%1#").arg(text);
        searchTopic(text);
    }
    m_searchBar->clearFocus();
    m_tvResult->reloadData();
}

void ZizidoZiduraInsertTopicVC::searchTopicReply(const QString &text, const QVariant &reply)
{
    // A reply for an earlier text would mix its matches into the rows of the text typed now.
    if (!m_searchBar || text != m_searchBar->text() || m_topicArray.isEmpty())
        return;
    const QStringList found = stringsOf(QMXBaseParserJson::arrayParser(reply, QStringLiteral("topicName")));
    if (found.isEmpty())
        return;
    // Names already listed are skipped, so the typed topic keeps its place at the top and is not
    // doubled if the server returns it in the same form.
    for (const QString &name : found)
        if (!m_topicArray.contains(name))
            m_topicArray << name;
    m_tvResult->reloadData();
}

void ZizidoZiduraInsertTopicVC::chooseText(const QString &text)
{
    m_selectString = text;
    if (!text.isEmpty()) {
        // Choosing a known text again only overwrites its time, which moves it to the front
        // without a second entry.
        m_userTopicDic.insert(text, ChinaTime::nowText());
        // The history keeps its newest choices.
        QStringList texts = m_userTopicDic.keys();
        std::stable_sort(texts.begin(), texts.end(), [this](const QString &a, const QString &b) {
            return m_userTopicDic.value(a).toString() > m_userTopicDic.value(b).toString();
        });
        // The texts are sorted newest first, so everything from this index on is the oldest part;
        // with one entry over the limit, just the oldest is removed.
        for (qsizetype i = kHistoryKept; i < texts.size(); ++i)
            m_userTopicDic.remove(texts.at(i));
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        defaults.setValue(historyKey(), m_userTopicDic);
        defaults.synchronize();
    }
    if (m_searchBar)
        m_searchBar->clearFocus();
    // An empty choice, such as a row that no longer exists, is not recorded and leaves the screen
    // open.
    if (text.isEmpty())
        return;
    if (m_isInsertTopic) {
        if (m_delegate && (!m_delegateObject.isNull() || !dynamic_cast<QObject *>(m_delegate)))
            m_delegate->insertTopicForString(text);
        ZizidoZiduraInsertTopicDelegate *delegate = m_delegate;
        QPointer<QObject> alive = m_delegateObject;
        const bool checked = alive != nullptr;
        // The callback works on local copies and not on members, because this screen may be gone
        // by the time it runs. The argument true reports that a topic was chosen; backAction
        // passes false.
        dismissViewController(true, [delegate, alive, checked] {
            if (delegate && (!checked || alive))
                delegate->dismissTopicViewController(true);
        });
        return;
    }
    // The topic screen gets its text through the shared store, so this comes before the page
    // change.
    zizidozidura::put(zizidozidura::PlazaSearchTopicText, text);
    pageToOrBackWithName(TopicScreen);
}

void ZizidoZiduraInsertTopicVC::backAction()
{
    // Leaving by the back button counts as no choice, so an earlier selection is dropped.
    m_selectString.clear();
    if (m_isInsertTopic) {
        ZizidoZiduraInsertTopicDelegate *delegate = m_delegate;
        QPointer<QObject> alive = m_delegateObject;
        const bool checked = alive != nullptr;
        dismissViewController(true, [delegate, alive, checked] {
            if (delegate && (!checked || alive))
                delegate->dismissTopicViewController(false);
        });
        return;
    }
    goBack();
}

// ---- the table ----------------------------------------------------------------------------------

const QStringList &ZizidoZiduraInsertTopicVC::rowsOf(int section) const
{
    // The function returns a reference, so the empty list has to outlive the call.
    static const QStringList none;
    switch (section) {
    case 0: return m_stockArray;
    case 1: return m_topicArray;
    // History and hot topics give way while topic rows exist. With "abc" typed, sections 2 and 3
    // are empty; clearing the field shows them again.
    case 2: return m_topicArray.isEmpty() ? m_historyArray : none;
    case 3: return m_topicArray.isEmpty() ? m_hotTopicArray : none;
    default: return none;
    }
}

int ZizidoZiduraInsertTopicVC::numberOfRowsInSection(ui::TableView *, int section)
{
    return int(rowsOf(section).size());
}

qreal ZizidoZiduraInsertTopicVC::heightForHeaderInSection(ui::TableView *, int section)
{
    // An empty section gets neither height nor header view, so no title stands over nothing; keep
    // this test in step with the one in viewForHeaderInSection.
    return rowsOf(section).isEmpty() ? 0 : 24;
}

QWidget *ZizidoZiduraInsertTopicVC::viewForHeaderInSection(ui::TableView *, int section)
{
    static const QStringList titles = {QStringLiteral("股票"), QStringLiteral("话题"), QStringLiteral("历史话题"),
                                       QStringLiteral("热门话题")};
    if (rowsOf(section).isEmpty())
        return nullptr;
    auto *header = new QLabel(QStringLiteral("  ") + titles.value(section));
    header->setFont(ui::systemFont(13));
    community::setScreenBackground(header, QColor(239, 239, 244));
    QPalette palette = header->palette();
    palette.setColor(QPalette::WindowText, ui::colors::textHint);
    header->setPalette(palette);
    return header;
}

ui::TableViewCell *ZizidoZiduraInsertTopicVC::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                  const ui::IndexPath &indexPath)
{
    // One cell kind serves all sections, so font, text and colour are set on every use.
    ui::TableViewCell *cell = tableView->dequeueReusableCell(kTopicCell);
    if (!cell)
        cell = new ui::TableViewCell(kTopicCell);
    QLabel *label = cell->textLabel();
    // Topic names come from users and the server; plain text shows any tags in them literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(15));
    // An index outside the list reads as empty text.
    label->setText(rowsOf(indexPath.section).value(indexPath.row));
    // The cell sets its own label colours; a style sheet outranks them.
    label->setStyleSheet(QStringLiteral("color:%1;").arg(ui::colors::css(m_isInsertTopic ? ui::colors::black : SearchRowColor)));
    return cell;
}

void ZizidoZiduraInsertTopicVC::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    // The row's text is passed on with its marks, such as "#abc#", and a vanished row gives empty
    // text, which chooseText ignores.
    chooseText(rowsOf(indexPath.section).value(indexPath.row));
}

void ZizidoZiduraInsertTopicVC::scrollViewWillBeginDragging(ui::ScrollView *)
{
    // Dropping the focus puts the keyboard away so that the rows behind it can be reached.
    if (m_searchBar)
        m_searchBar->clearFocus();
}
