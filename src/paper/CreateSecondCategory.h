#pragma once

// The second-level categories of a paper category, presented over the founding form: a two-column
// grid of keys, page by page as the grid is dragged past its end. A key puts its category under
// "NPSecondCategoryItem" and closes; "新建" opens a panel (the folder-opening animation) where the
// user names a new one, which the server makes and which is then chosen the same way.
//
// Input: "CategoryId" (decimal text; removed) on each appearance, which starts again at page 1.
#include "paper/NewspaperRecords.h"
#include "paper/PaperPagedGrid.h"
#include "toolkit/QMXFolderOpenView.h"

#include <QList>
#include <QPointer>

class QLineEdit;
class QMXFolderOpenView;
class QPushButton;

class CreateSecondCategory : public PaperPagedGrid {
    Q_OBJECT
public:
    static inline const QString TitleText = QStringLiteral("选择标签");
    static inline const QString NoMoreText = QStringLiteral("暂无更多标签");
    static inline const QString PageFailedText = QStringLiteral("提交数据失败！");
    static inline const QString NameMissingText = QStringLiteral("请输入自定义类型");
    static inline const QString CreatedText = QStringLiteral("创建分类成功");
    static inline const QString CreateFailedText = QStringLiteral("创建分类失败");
    static constexpr int ButtonTagBase = 100;
    static inline const QPoint FolderPoint{140, 69};

    CreateSecondCategory();
    ~CreateSecondCategory() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The grid origin of item i; its key stands at (x + 10, y + 20, 120, 50).
    static QPoint getPointByIndex(int index);
    // The key's frame of item i.
    static QRect buttonFrame(int index);

    // Appends a page of second-level categories and lays out their keys.
    void showPage(const QList<NPSecondCategoryItem> &page);

    void leftButtonClicked();
    void buttonAddPressed();
    void buttonPressed(QPushButton *button);
    void bottomButtonClicked();

    qint64 categoryId() const { return m_categoryId; }
    const QList<NPSecondCategoryItem> &secondCategoryArray() const { return m_secondCategoryArray; }
    QWidget *bottomView() const { return m_bottomView; }
    QLineEdit *nameField() const { return m_nameField; }
    QPushButton *createButton() const { return m_createButton; }
    QMXFolderOpenView *folder() const { return m_folder; }
    QMXScrollView *scrollView() const { return gridView(); }

protected:
    QPointer<QMXHttpRequest> sendPage(int page) override;
    void gridToast(const QString &text) override { showToastInView(text, this); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reqFindSecondCategoryFinished(const QVariant &reply);
    void reqCreateSecondCategoryFinished(const QVariant &reply);
    void reqCreateSecondCategoryFailed();
    void showList();
    void choose(const NPSecondCategoryItem &item);

    qint64 m_categoryId = 0;
    QList<NPSecondCategoryItem> m_secondCategoryArray;
    QPointer<QWidget> m_bottomView;
    QLineEdit *m_nameField = nullptr;
    QPushButton *m_createButton = nullptr;
    QPointer<QMXFolderOpenView> m_folder;
};
