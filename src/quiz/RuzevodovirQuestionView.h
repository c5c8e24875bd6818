#pragma once

#include "quiz/RuzevodovirPopView.h"
#include "quiz/RuzevodovirQuestionOptionView.h"
#include "quiz/RuzevodovirRecords.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class RuzevodovirQuestionTitleView;

// What the round tells the playing screen; each call may be left as it is.
class RuzevodovirQuestionViewDelegate {
public:
    virtual ~RuzevodovirQuestionViewDelegate() = default;
    virtual void MQuestionViewShowPopView(bool show) { Q_UNUSED(show); }
    virtual void MQuestionViewToolViewCanTouch(bool canTouch) { Q_UNUSED(canTouch); }
    virtual void MQuestionViewStartTimeView(bool start) { Q_UNUSED(start); }
    virtual void MQuestionViewNoNextQuestion() {}
    virtual void MQuestionViewUpdateMarkViewByPlayState(int playState, qint64 index)
    {
        Q_UNUSED(playState);
        Q_UNUSED(index);
    }
    virtual void MQuestionViewResetFrameByHeight(int height) { Q_UNUSED(height); }
    virtual void MQuestionViewGameOver(const QString &answer, const QString &desc, const QString &gameId,
                                       const QString &sort, const QString &wrgnum)
    {
        Q_UNUSED(answer);
        Q_UNUSED(desc);
        Q_UNUSED(gameId);
        Q_UNUSED(sort);
        Q_UNUSED(wrgnum);
    }
};

// The round engine: of a game's questions it asks those not yet settled (answer state 2 or 3),
// one at a time, with a title and four options; it judges answers, applies the 50:50 and the skip,
// drives the result pop-ups and, at the end, builds the five texts the playing screen submits.
// A round needs 5 right answers (15 for a single player); one wrong answer, a time-out or quitting
// ends it.
//
// The tools and the countdown of a question start when its four options have arrived: the view
// counts the options' reports of a finished move in or flip, its own counters, restarted with each
// set-up, so that nothing of an earlier round can start them early.
//
// A round that runs out of questions before it is complete is submitted as it stands (a single
// player's game of 5 to 14 open questions would otherwise wait for ever); with fewer open questions
// than the round needs, no views are built and hasRound() is false.
class RuzevodovirQuestionView : public QWidget,
                                public RuzevodovirQuestionOptionViewDelegate,
                                public RuzevodovirPopViewDelegate {
public:
    explicit RuzevodovirQuestionView(QWidget *parent = nullptr);
    ~RuzevodovirQuestionView() override;

    // Sets up the round on the game's full list (see the class comment).
    void setQuestionList(const RuzevodovirQuestionList &list);
    // true also makes the round need 15 right answers. Set after the list.
    void setIsSingleMode(bool single);
    // Shows the begin pop-up for the number of players (1 to 4 their own kinds, any other 0) on the
    // screen's main view, with the dimming mask.
    void showBeginPopViewByPlayersNum(qint64 count);
    // 0 the 50:50, 1 the skip.
    void useToolByType(int type);
    // The countdown ran out: the question counts as wrong.
    void timeOver();
    // The player quit: the question on screen counts as wrong and the round is submitted.
    void quitGame();

    void setDelegate(RuzevodovirQuestionViewDelegate *delegate) { m_delegate = delegate; }
    // Where the pop-ups go: the screen's main view (by default the window of the question view).
    void setPopHost(QWidget *host) { m_popHost = host; }
    // The 50:50's draw of a position 0 to 3 (a random 32-bit value modulo 4); tests replace it.
    void setRandomSource(std::function<quint32()> source) { m_random = std::move(source); }

    bool hasRound() const { return m_titleView != nullptr; }
    qint64 correctNum() const { return m_correctNum; }
    qint64 currentQueIndex() const { return m_currentQueIndex; }
    qint64 minNeedCorrectNum() const { return m_minNeedCorrectNum; }
    bool isSingleMode() const { return m_isSingleMode; }
    bool isSubmitted() const { return m_submitted; }
    const RuzevodovirQuestionList &questionList() const { return m_questionList; }
    const RuzevodovirQuestionList &allowQList() const { return m_allowQList; }
    RuzevodovirQuestionPtr currentQuestion() const;
    RuzevodovirQuestionTitleView *titleView() const { return m_titleView; }
    const QList<RuzevodovirQuestionOptionView *> &optionArray() const { return m_optionArray; }
    RuzevodovirPopView *popView() const { return m_popView; }
    // The content's height: the bottom of the second row of options.
    int contentHeight() const { return m_contentHeight; }

    // The options' and the pop-up's reports.
    void MQOptionViewTouch(const RuzevodovirAnswer &answer) override;
    void MQOptionViewDidMoveIn() override;
    void MQOptionViewDidFlip() override;
    void RuzevodovirPopViewTimeOver(int kind) override;

    // The 50:50's choice for the question: two different wrong options it really has, drawn from
    // `random` modulo 4 until they qualify; all of its wrong options when it has two or fewer.
    static QList<int> halfToolDraw(const RuzevodovirQuestion &question, const std::function<quint32()> &random);

    // The fixed word sent as the round's "sort" when no question of the game is answered right:
    // the server never gets an empty sort.
    static inline const QString NoRightAnswerSort = QStringLiteral("none");

private:
    // Lays the options out under a title of `titleHeight` for the question; `setUp` places them
    // off screen at their rows, else they keep their x.
    void layoutOptions(const RuzevodovirQuestion &question, int titleHeight, bool setUp);
    void moveAllOptions(bool out);
    void showNextQuestion();
    void submitAnswer();
    bool hasNextQuestion() const;

    RuzevodovirQuestionViewDelegate *m_delegate = nullptr;
    RuzevodovirPopView *m_popView = nullptr;
    QWidget *m_popHost = nullptr;
    RuzevodovirQuestionTitleView *m_titleView = nullptr;
    QList<RuzevodovirQuestionOptionView *> m_optionArray;
    RuzevodovirQuestionList m_questionList;
    RuzevodovirQuestionList m_allowQList;
    qint64 m_correctNum = 0;
    qint64 m_currentQueIndex = 0;
    qint64 m_minNeedCorrectNum = 5;
    bool m_isSingleMode = false;
    bool m_submitted = false;
    int m_moveInCount = 0;
    int m_flipCount = 0;
    int m_contentHeight = 0;
    std::function<quint32()> m_random;
};
