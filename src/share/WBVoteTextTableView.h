#pragma once

#include "platform/TableView.h"

#include <QRect>
#include <QStringList>

class QLineEdit;

// What the option table tells its screen. Every function is optional.
class WBVoteTextTableViewDelegate {
public:
    virtual ~WBVoteTextTableViewDelegate() = default;
    // A centred toast.
    virtual void WBTBShowToast(const QString &text) { Q_UNUSED(text) }
    // The keyboard rose while an option is edited; its frame in the table's grandparent view.
    virtual void WBTBMoveUpTableView(const QRect &keyboard) { Q_UNUSED(keyboard) }
    virtual void WBTMMoveDownTableView() {}
};

// The vote composer's options: one row per option ("A.", "B." ... with a text field and a delete
// key), then the row with the add key. The table is its own data source and delegate; it keeps the
// options (voteTextArray), stores every keystroke into the option being edited, and holds 2 to 10
// options: adding an eleventh or deleting below two only shows a toast.
class WBVoteTextTableView : public ui::TableView,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int MinOptions = 2;
    static constexpr int MaxOptions = 10;
    static constexpr int RowHeight = 44;
    enum Tag { FieldTag = 101, LetterTag = 102, DeleteTag = 103, AddTag = 101 };
    static inline const QString OptionCellId = QStringLiteral("WBVoteTextCell");
    static inline const QString AddCellId = QStringLiteral("WBVoteTextAddCell");

    explicit WBVoteTextTableView(QWidget *parent = nullptr);
    ~WBVoteTextTableView() override;

    void setWbtbDelegate(WBVoteTextTableViewDelegate *delegate) { m_delegate = delegate; }
    QStringList voteTextArray() const { return m_options; }
    // Also reloads the table.
    void setVoteTextArray(const QStringList &options);
    int currentRow() const { return m_currentRow; }

    // The option being edited stops editing.
    void resignTextField();
    // Every option has a text; otherwise the toast "请输入第N项" names the first empty one.
    bool checkAllTextFiled();

    // ---- what the rows do ----
    void addOption();
    void deleteOption(int row);
    // Editing of an option's field begins / its text changed / it ends (or the return key).
    void beginEditingRow(int row);
    void optionTextChanged(int row, const QString &text);
    void endEditingRow(int row);
    // The field of an option row while it is on screen.
    QLineEdit *fieldForRow(int row) const;

    // ---- data source and delegate ----
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return false; }

    static QString letterFor(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void observeKeyboard(bool on);

    WBVoteTextTableViewDelegate *m_delegate = nullptr;
    QStringList m_options{QString(), QString()};
    int m_currentRow = -1;
    bool m_observing = false;
};
