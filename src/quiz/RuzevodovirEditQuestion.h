#pragma once

// Writing a question for the quiz: the question (its count shown against 50, though up to 140 may
// be sent), four answers of at most 10 each with their counts, and the choice of the right one.
// The form moves up when the answer being edited would sit under the keyboard, and back when the
// keyboard goes. Submit checks, in order: the question's length ("题目超过字数限制!"), that there is
// one ("请输入题目文字"), each answer's length ("某个答案超过字数限制!") and that all are given
// ("所有答案都要填写"); then "addQuestion" goes out with the trimmed texts that passed, one submit
// at a time. An accepted question closes the form; a refusal shows the server's word and keeps it.
#include "core/QMXBaseViewController.h"

#include <QStringList>
#include <QVariant>

class HPGrowingTextView;
class QLabel;
class QLineEdit;
class QPushButton;

class RuzevodovirEditQuestion : public QMXBaseViewController {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("我要出题");
    static inline const QString PlaceHolder = QStringLiteral("点这里输入题目...");
    static inline const QString SelectedImage = QStringLiteral("Divarazu_selected_circle.png");
    static inline const QString UnselectedImage = QStringLiteral("Divarazu_no_check_btn.png");
    static inline const QString QuestionTooLongToast = QStringLiteral("题目超过字数限制!");
    static inline const QString NoQuestionToast = QStringLiteral("请输入题目文字");
    static inline const QString AnswerTooLongToast = QStringLiteral("某个答案超过字数限制!");
    static inline const QString MissingAnswerToast = QStringLiteral("所有答案都要填写");
    static inline const QString FailedToast = QStringLiteral("提交题目失败，请再尝试次或者检查一下网络");
    static constexpr qint64 ShownLimit = 50;
    static constexpr qint64 QuestionLimit = 140;
    static constexpr qint64 AnswerLimit = 10;
    enum Tags { CountTag = 80, FieldTag = 90, ChoiceTag = 100 };

    explicit RuzevodovirEditQuestion(QWidget *parent = nullptr);
    ~RuzevodovirEditQuestion() override;

    void viewDidLoad() override;

    // The count of an answer's text: a Chinese character 1, anything else half, rounded up.
    static qint64 answerCount(const QString &text);
    // The label of an answer's count: "%ld/%d", or "超出字数限制" above 10.
    static QString answerCountText(qint64 count);

    void sendBtnPressed();
    // A right-answer button was touched.
    void selectRightAnswer(int tag);
    // Ends the editing of the question and all four answers.
    void endEditing();
    // Where the form sits for the keyboard's top (window y) and the edited answer field (or none).
    void keyboardWillShow(int keyboardTop, double seconds);
    void keyboardWillHide(double seconds);

    QString questionStr() const { return m_questionStr; }
    const QStringList &answerArr() const { return m_answerArr; }
    int answerIndex() const { return m_answerIndex; }
    bool bQuestionRdy() const { return m_bQuestionRdy; }
    bool bAnswerRdy() const { return m_bAnswerRdy; }
    bool bAddQuestionFinish() const { return m_bAddQuestionFinish; }
    // The server took the question (the form is closing).
    bool submitted() const { return m_submitted; }
    int keyboardPosY() const { return m_keyboardPosY; }
    // The "answer" field of the last submit.
    QString sentAnswer() const { return m_sentAnswer; }

    HPGrowingTextView *inputTextView() const { return m_inputTextView; }
    QLabel *limitCountLabel() const { return m_limitCountLabel; }
    QWidget *containerView() const { return m_containerView; }
    QLineEdit *answerField(int index) const;
    QLabel *answerCountLabel(int index) const;
    QPushButton *rightAnswerButton(int index) const;
    QPushButton *sendBtn() const { return m_sendBtn; }
    // The answer field that has the keyboard, if any.
    QLineEdit *editingField() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answerChanged(int index, const QString &text);
    void returnPressed(int index);
    void placeContainer(double seconds);
    void addQuestionFinished(const QVariant &reply);
    void addQuestionFailed();
    int containerTop() const;

    QString m_questionStr;
    QStringList m_answerArr;
    int m_answerIndex = 0;
    bool m_bQuestionRdy = false;
    bool m_bAnswerRdy = false;
    bool m_bAddQuestionFinish = true;
    bool m_submitted = false;
    int m_keyboardPosY = 0;
    QString m_sentAnswer;
    HPGrowingTextView *m_inputTextView = nullptr;
    QLabel *m_limitCountLabel = nullptr;
    QWidget *m_containerView = nullptr;
    QPushButton *m_sendBtn = nullptr;
};
