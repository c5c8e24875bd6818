#pragma once

#include "core/QMXBaseViewController.h"
#include "platform/Palette.h"
#include "platform/TableView.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class QLabel;
class QLineEdit;

// What the screen inserting a topic hears of the topic picker.
class ZizidoZiduraInsertTopicDelegate {
public:
    virtual ~ZizidoZiduraInsertTopicDelegate() = default;
    // The chosen text.
    virtual void insertTopicForString(const QString &text) = 0;
    // After the picker closed: whether a row was chosen.
    virtual void dismissTopicViewController(bool chosen) { Q_UNUSED(chosen) }
};

// Finds a topic. With a delegate (insert mode: a composer presents it modally, titled "插入话题")
// the chosen text goes to the delegate; without one (search mode: the me tab's "话题") it also
// searches stocks ("$%@(%@)$" of up to five matches for up to six characters) and opens the
// chosen topic's posts.
//
// Sections, each titled only while it has rows: "股票", "话题" (the typed text as "#%@#", then the
// server's matches for that text), "历史话题" (the five newest choices, newest first) and "热门话题".
// While the topic section has rows only the first two exist. A search reply for a text other than
// the one now typed is dropped. The choice history keeps the 20 newest choices per mode
// ("HistoryTopicKey" insert, "QueryStockKey" search); the hot list is kept under "HotTopicKey".
class ZizidoZiduraInsertTopicVC : public QMXBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString HotTopicKey = QStringLiteral("HotTopicKey");
    static inline const QString HistoryTopicKey = QStringLiteral("HistoryTopicKey");
    static inline const QString QueryStockKey = QStringLiteral("QueryStockKey");
    static inline const QString TopicScreen = QStringLiteral("ZizidoZiduraSearchTopicVC");
    static constexpr int kHistoryShown = 5;
    static constexpr int kHistoryKept = 20;
    static constexpr int kStockRows = 5;
    // The topics found, in the deeper blue that reads on the white rows (5.6:1).
    static inline const QColor SearchRowColor = ui::colors::accentStrong;

    explicit ZizidoZiduraInsertTopicVC(QWidget *parent = nullptr);
    ~ZizidoZiduraInsertTopicVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void setDelegate(ZizidoZiduraInsertTopicDelegate *delegate);
    bool isInsertTopic() const { return m_isInsertTopic; }
    void setTitleText(const QString &text);
    QString titleText() const { return m_titleText; }

    QLineEdit *searchBar() const { return m_searchBar; }
    ui::TableView *tvResult() const { return m_tvResult; }
    const QStringList &stockArray() const { return m_stockArray; }
    const QStringList &topicArray() const { return m_topicArray; }
    const QStringList &historyArray() const { return m_historyArray; }
    const QStringList &hotTopicArray() const { return m_hotTopicArray; }
    QString selectString() const { return m_selectString; }
    // The sections shown now, by their titles' order (0 stocks ... 3 hot).
    int sectionCount() const { return m_topicArray.isEmpty() ? 4 : 2; }

    // The user-defaults key of this mode's history.
    QString historyKey() const;
    // Every change of the search text.
    void searchTextChanged(const QString &text);
    // The keyboard's search key.
    void searchButtonClicked();
    void hotTopicReply(const QVariant &reply);
    void searchTopicReply(const QString &text, const QVariant &reply);
    // Chooses the text of a row (as a tap does).
    void chooseText(const QString &text);
    void backAction();

    // ---- the table ----
    int numberOfSections(ui::TableView *) override { return sectionCount(); }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return 35; }
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView *) override;

private:
    const QStringList &rowsOf(int section) const;
    void loadHistory();
    void searchTopic(const QString &text);

    ZizidoZiduraInsertTopicDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject; // the delegate, when it is a QObject (freed ones are not called)
    bool m_isInsertTopic = false;
    QLabel *m_lbTitle = nullptr;
    QLineEdit *m_searchBar = nullptr;
    ui::TableView *m_tvResult = nullptr;
    QStringList m_stockArray;
    QStringList m_topicArray;
    QStringList m_historyArray;
    QStringList m_hotTopicArray;
    QVariantMap m_userTopicDic;
    QString m_selectString;
    QString m_titleText;
    bool m_focused = false;
};
