#pragma once

// Revising one of the owner's papers: its name, its category (chosen on a picker of the eleven
// form names, "自定义" last) and its introduction of at most 140 counted characters. The texts
// are sent as typed. A revision the server takes puts "needUpdate" so that the list of the user's
// papers reloads, and goes back to the introduction page, which asks for the paper again.
//
// Input: the Newspaper model's "MyNewspaperIntroItem" (removed), read on each appearance; the
// picker is not turned to the paper's category, so "确定" untouched chooses "个股".
#include "paper/NewspaperRecords.h"
#include "paper/PaperFormScreen.h"

#include <QStringList>

class MyNewspaperRevise : public PaperFormScreen {
    Q_OBJECT
public:
    static constexpr qint64 MaxLength = 140;
    static constexpr int IntroductionOffset = 87;
    static inline const QString TitleText = QStringLiteral("修改报纸");
    static inline const QString PlaceholderText = QStringLiteral("请输入内容...");
    static inline const QString NameMissingText = QStringLiteral("请填写报纸名称");
    static inline const QString CategoryMissingText = QStringLiteral("请选择报纸类别");
    static inline const QString FillInText = QStringLiteral("请填写内容");
    static inline const QString TooLongText = QStringLiteral("不能超过140个字符");
    static inline const QString DoneText = QStringLiteral("修改成功");
    static inline const QString FailedText = QStringLiteral("修改失败");

    MyNewspaperRevise();
    ~MyNewspaperRevise() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void leftButtonPress() { leftButtonClicked(); }
    void confirmBtnPress();
    void mainBtnPress();
    void pickerViewDidSelectRow(int row) override;
    void toolbarSure() override;

    const QStringList &typeArray() const { return m_typeArray; }
    qint64 categoryId() const { return m_categoryId; }
    qint64 selectedIndex() const { return m_selectedIndex; }
    bool bSendFinished() const { return m_bSendFinished; }
    const MyNewspaperIntroItem &introItem() const { return m_introItem; }
    QLineEdit *paperNameTextField() const { return m_nameField; }
    QLineEdit *categoryTextField() const { return m_chooserField; }
    HPGrowingTextView *introductionTextView() const { return m_textView; }
    QLabel *limitWordNumLabel() const { return m_countLabel; }

protected:
    void submit() override { confirmBtnPress(); }
    int keyboardOffset(const QWidget *responder) const override;

private:
    void reviseFinished(const QVariant &reply);
    void reviseFailed();

    MyNewspaperIntroItem m_introItem;
    QStringList m_typeArray;
    qint64 m_categoryId = 0;
    qint64 m_selectedIndex = 0;
    bool m_bSendFinished = true;
};
