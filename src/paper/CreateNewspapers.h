#pragma once

// Founding a paper: a name of at most 4 characters, one of the eleven categories and an
// introduction. "个股", "题材板块" and "自定义" are refined by a second-level category picked on
// CreateSecondCategory, which the form presents with "CategoryId" and which leaves its pick under
// "NPSecondCategoryItem" (read on every appearance, removed by the back key). Name and
// introduction are sent with every ASCII double quote as "“". A paper the server founded puts
// "needUpdate" and goes back to the list of the user's papers; a refusal shows the server's
// message (or "创建报纸失败") and keeps the form.
#include "paper/NewspaperRecords.h"
#include "paper/PaperFormScreen.h"

#include <QStringList>

class CreateNewspapers : public PaperFormScreen {
    Q_OBJECT
public:
    static constexpr int NameOffset = 50;
    static constexpr int IntroductionOffset = 87;
    static constexpr int MaxNameLength = 4;
    static inline const QString TitleText = QStringLiteral("创建报纸");
    static inline const QString PlaceholderText = QStringLiteral("输入内容...");
    static inline const QString ChooseCategoryText = QStringLiteral("请选择分类");
    static inline const QString NameMissingText = QStringLiteral("请填写报纸名称");
    static inline const QString NameTooLongText = QStringLiteral("报纸名称不能超过4个字符");
    static inline const QString FillInText = QStringLiteral("请填写内容");
    static inline const QString DoneText = QStringLiteral("创建报纸成功");
    static inline const QString FailedText = QStringLiteral("创建报纸失败");

    CreateNewspapers();
    ~CreateNewspapers() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void pickerViewDidSelectRow(int row) override;
    void toolbarSure() override;
    void rightButtonClicked() { submitData(); }
    void submitButtonClicked() { submitData(); }
    // The title's key: nothing to do.
    void middleButtonClicked() {}
    void backgroundClicked() { resignAll(); }
    void submitData();
    void leftButtonClicked() override;

    // ASCII double quotes as "“".
    static QString replaceQuotes(const QString &text);

    const QStringList &typeArray() const { return m_typeArray; }
    qint64 selectedIndex() const { return m_selectedIndex; }
    qint64 categoryId() const { return m_categoryId; }
    QString secondCategoryId() const { return m_secondCategoryId; }
    bool bReqFinished() const { return m_bReqFinished; }

protected:
    void submit() override { submitData(); }
    int keyboardOffset(const QWidget *responder) const override;

private:
    void reqSubmitDataFinished(const QVariant &reply);
    void reqSubmitDataFailed();

    QStringList m_typeArray;
    qint64 m_selectedIndex = -1;
    qint64 m_categoryId = 0;
    QString m_secondCategoryId;
    // The category the last second-level pick belongs to: a category without second levels drops it.
    QString m_secondCategoryOf;
    bool m_bReqFinished = true;
};
