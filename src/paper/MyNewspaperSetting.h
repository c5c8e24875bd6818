#pragma once

// The owner's editor of one paper's articles, always in edit mode: a row dragged by its handle
// changes the order on the server at once, a row's delete control takes the article out of the
// paper, and a row's headline key makes the article the paper's one headline or cancels it.
//
// The sort numbers belong to the positions, not to the articles: after every page the screen
// keeps the loaded articles' numbers in their order, and a move sends each article now at
// position i with the i-th number. Moves are never held back; deletes and headline changes wait
// for the request before them. When the server refuses or fails a write the screen loads page 1
// again, so it shows the server's order and headline rather than its own guess.
//
// Input: the Newspaper model's "MyPaperListItem" (removed) on each appearance; back puts the same
// paper there again, so the paper's own view reloads its list.
#include "paper/PaperArticlesScreen.h"

#include <QStringList>

class QPushButton;

class MyNewspaperSetting : public PaperArticlesScreen {
    Q_OBJECT
public:
    static inline const QString TitleText = QStringLiteral("编辑报纸");
    static inline const QString CellIdentifier = QStringLiteral("MyNewspaperSettingCellIdentifier");
    static inline const QString CancelHeadlineText = QStringLiteral("取消头条");
    static inline const QString SetHeadlineText = QStringLiteral("设置头条");
    static inline const QString DeletedText = QStringLiteral("删除报纸成功");
    static inline const QString UpdateFailedText = QStringLiteral("更新数据失败");
    static constexpr int TitleWidth = 220;
    static constexpr qreal TitleFontSize = 16;
    static constexpr int RowExtraHeight = 60;

    MyNewspaperSetting();
    ~MyNewspaperSetting() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void leftButtonClicked();
    // A key of a row (tag 200: the headline key; any other does nothing).
    void buttonClicked(QPushButton *button);

    // The order text of `articles` with the position numbers `sortNums`: "id:number" of each
    // position joined by ","; null when the two lists differ in length.
    static QString sortText(const QList<NPArticleListItem> &articles, const QStringList &sortNums);
    // A row's height: its title's height at 220 points and 16 + 60.
    static int rowHeight(const NPArticleListItem &item);

    const QStringList &sortNumArr() const { return m_sortNumArr; }
    // No delete or headline change is out.
    bool writeOpen() const { return m_writeOpen; }
    const std::optional<MyPaperListItem> &myPaperListItem() const { return m_myPaperListItem; }

    // ---- table ----
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    bool canMoveRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    void moveRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &from, const ui::IndexPath &to) override;
    void commitEditingStyle(ui::TableView *tableView, ui::TableViewEditingStyle style, const ui::IndexPath &indexPath) override;

protected:
    void listIsEmpty() override;
    void pageLoaded() override;

private:
    void requestUpdateFinished(const QVariant &reply);
    void requestUpdateFailed();
    void reqDeleteFinished(const QVariant &reply);
    void reqUpdateIsTopFinished(const QVariant &reply);
    void writeFailed();
    void reloadFromServer();

    std::optional<MyPaperListItem> m_myPaperListItem;
    QStringList m_sortNumArr;
    bool m_writeOpen = true; // the gate of deletes and headline changes (pages keep their own)
};
