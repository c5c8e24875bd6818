#pragma once

#include "core/QMXBaseViewController.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
struct QMXHttpError;

// Writes a stock's theme text, or a comment on it (a reply when it answers a user). It reads, and
// removes, the theme page's dictionary from the parameter-cache model "QuotationStockBarEditor":
// "content" (the text to start from), "fullcode", "isCreated" ("1": a comment) and "rUserId".
//
// Counting: a character below U+0080 counts 1, any other 2 (an emoji, however many code units it
// takes, once); the counter shows half the count out of 140. An edit that would pass 280 is
// refused with a toast; so is a send above it. After "发表...成功" the stock screen is told to
// reload its theme page ("quotationStockBarIsRefresh") and the screen goes back 0.5 s later.
class StockBarEditorViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kMaxCount = 280;
    static constexpr int kBackDelayMs = 500;

    explicit StockBarEditorViewController(QWidget *parent = nullptr);
    ~StockBarEditorViewController() override;

    void viewDidLoad() override;

    // The count of a text (see above); 0 for an empty one.
    static int calculateChineseNumber(const QString &text);

    void updateAction();
    void backAction();

    bool isComment() const { return m_isComment; }
    qint64 rUserId() const { return m_rUserId; }
    QString fullcode() const { return m_fullcode; }
    bool isSend() const { return m_isSend; }
    QPlainTextEdit *textView() const { return m_tvContent; }
    QLabel *inputNumberLabel() const { return m_lbInputNumber; }
    QLabel *titleLabel() const { return m_lbTitle; }
    QPushButton *sendButton() const { return m_btnSend; }

private:
    void textViewDidChange();
    void showCount(int count);
    void sendFinish(const QVariant &reply);
    void sendFailed(const QMXHttpError &error);
    QString kindWord() const;

    QPlainTextEdit *m_tvContent = nullptr;
    QLabel *m_lbTitle = nullptr;
    QLabel *m_lbInputNumber = nullptr;
    QPushButton *m_btnSend = nullptr;
    QString m_fullcode;
    QString m_accepted; // the text as last accepted
    bool m_isComment = false;
    qint64 m_rUserId = 0;
    bool m_isSend = false;
    bool m_isShow = false;
};
