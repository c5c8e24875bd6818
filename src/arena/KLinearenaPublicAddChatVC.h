#pragma once

#include "arena/ArenaLandscapeScreen.h"

#include <QVariant>

class HPGrowingTextView;
class QLabel;
class QPushButton;

// The composer of the public arena's discussion board, in landscape: a text of at most 140 counted
// characters (growing to five lines, its count beside it), sent with "发送". After a post sent the
// board is told to reload and the composer closes a second later; after a refusal or a failure the
// text stays for another try.
class KLinearenaPublicAddChatVC : public ArenaLandscapeScreen {
    Q_OBJECT
public:
    static constexpr int TopBarHeight = 40;
    static constexpr int MaxCount = 140;
    static inline const QString PlaceHolder = QStringLiteral("请输入您的评论内容");

    explicit KLinearenaPublicAddChatVC(QWidget *parent = nullptr);

    void viewDidLoad() override;

    void rightButtonClicked();
    void leftButtonClicked();
    void goBack() override { leftButtonClicked(); }
    void requestData(const QString &text);
    void reqDataFinished(const QVariant &reply);
    void reqDataFailed();

    // ---- what the screen holds (tests) ----
    HPGrowingTextView *growingTextView() const { return m_growingTextView; }
    QPushButton *rightBtn() const { return m_rightBtn; }
    QLabel *countLabel() const { return m_countLabel; }
    bool bReqFinished() const { return m_bReqFinished; }
    int answers() const { return m_answers; }
    int sends() const { return m_sends; }

private:
    HPGrowingTextView *m_growingTextView = nullptr;
    QPushButton *m_rightBtn = nullptr;
    QLabel *m_countLabel = nullptr;
    bool m_bReqFinished = true;
    int m_answers = 0;
    int m_sends = 0;
};
