#pragma once

// The award of a new contest: four fixed awards ("一顿饭", "一场电影", "一杯饮料", "一次按摩", 63
// points high with their pictures) and a row of the user's own words (76 high) that the server
// registers ("addAward", 1 to 14 characters) and numbers. The choice goes back to the creation
// form through the parameter cache ("StockPKDict": "awardName", "awardId"). While the own award is
// edited the table moves up so the row stays above the keyboard.
#include "core/QMXBaseViewController.h"
#include "platform/TableView.h"

class QLineEdit;

class StockPKAwardList : public QMXBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString NormalCellIdentifier = QStringLiteral("StockPKNormalAwardCell");
    static inline const QString CustomCellIdentifier = QStringLiteral("StockPKCustomAwardCell");
    static inline const QString InvalidAwardToast = QStringLiteral("押注不能为空，字数不能超过14个");
    static constexpr int kNormalRowHeight = 63;
    static constexpr int kCustomRowHeight = 76;
    static constexpr int kMaxAwardLength = 14;
    static constexpr int kTableTop = 64;
    static constexpr int kTableRaisedTop = -110;
    enum Tag { PictureTag = 101, NameTag = 102, FieldTag = 101 };

    static QStringList awardNames();

    explicit StockPKAwardList(QWidget *parent = nullptr);
    ~StockPKAwardList() override;

    void viewDidLoad() override;

    void moveUpTableView();
    void moveDownTableView();
    void backgroundTouch();
    // The own award's return key: checks the text and sends it.
    void requestAwardID();

    ui::TableView *tableView() const { return m_tableView; }
    QLineEdit *awardTextField() const { return m_awardTextField; }
    bool isLoading() const { return m_loading; }

    int numberOfRowsInSection(ui::TableView *, int) override { return 5; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void customAwardFinished(const QString &text, const QVariant &reply);
    bool isEditing() const;

    ui::TableView *m_tableView = nullptr;
    QLineEdit *m_awardTextField = nullptr;
    bool m_loading = false;
};
