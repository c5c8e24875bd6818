/*
 * Builds a form for one question and four answers, keeps the edited answer clear of the on-screen
 * keyboard and submits the result. The constructor lays out the widgets and tags each answer's
 * field, count label and choice button with a base plus its index, which the lookups by tag rely
 * on. viewDidLoad then sets the starting state and subscribes to the keyboard notices, which
 * together with focus events move the form. sendBtnPressed trims and checks the texts, shuts
 * m_bAddQuestionFinish and sends; addQuestionFinished or addQuestionFailed takes the outcome.
 */
#include "quiz/RuzevodovirEditQuestion.h"

#include "quiz/QuizChrome.h"
#include "quiz/QuizPalette.h"

#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "platform/Animation.h"
#include "platform/Bundle.h"
#include "platform/Fonts.h"
#include "platform/NotificationCenter.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "text/HPGrowingTextView.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

const QString kLetters = QStringLiteral("ABCD");
// The answer rows stand at y 124, 170, 216 and 262; fields 34 high leave a gap of 12 between them.
constexpr int kFirstAnswerY = 124;
constexpr int kAnswerStep = 46;
constexpr int kFieldHeight = 34;

} // namespace

RuzevodovirEditQuestion::RuzevodovirEditQuestion(QWidget *parent) : QMXBaseViewController(parent)
{
    const StockArticleTitleBar bar = quizchrome::setUp(this, Title);
    connect(bar.back, &QPushButton::clicked, this, [this] { goBack(); });
    m_sendBtn = bar.addRightButton(QStringLiteral("提交"));
    m_sendBtn->setObjectName(QStringLiteral("sendBtn"));
    connect(m_sendBtn, &QPushButton::clicked, this, [this] { sendBtnPressed(); });

    const int top = containerTop();
    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));
    m_containerView->setGeometry(0, top, ui::metrics::screenWidth, ui::Window::mainScreenBounds().height() - top);
    // This filter catches taps on the bare background; the answer fields get the same filter below
    // for their focus events.
    m_containerView->installEventFilter(this);

    m_inputTextView = HPGrowingTextView::fromLayout(QRect(10, 8, 300, 76), m_containerView);
    m_inputTextView->setObjectName(QStringLiteral("inputTextView"));
    m_inputTextView->setFont(ui::systemFont(16));
    m_inputTextView->setBackgroundColor(ui::colors::white);
    m_inputTextView->setCornerRadius(6);
    m_limitCountLabel = new QLabel(m_containerView);
    m_limitCountLabel->setObjectName(QStringLiteral("limitCountLabel"));
    m_limitCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_limitCountLabel->setFont(ui::systemFont(13));
    // Under the box, where the count never covers the text.
    m_limitCountLabel->setGeometry(170, m_inputTextView->geometry().bottom() + 2, 140, 16);
    m_inputTextView->setTextCountLabel(m_limitCountLabel);
    m_inputTextView->setCountColor(quiz::colors::countPlain); // on the dark ground

    // Each row runs from left to right: letter from 10, field from 32 to 228, count from 230 to
    // 280, choice from 282 to 314. Tags are base plus i, so answer C (i = 2) has count 82, field
    // 92 and choice 102.
    for (int i = 0; i < 4; ++i) {
        const int y = kFirstAnswerY + i * kAnswerStep;
        auto *letter = new QLabel(QStringLiteral("%1.").arg(kLetters.at(i)), m_containerView);
        letter->setFont(ui::systemFont(16, true));
        ui::setTextColor(letter, quiz::colors::text);
        letter->setGeometry(10, y, 22, kFieldHeight);
        auto *field = new QLineEdit(m_containerView);
        field->setObjectName(QStringLiteral("answerField%1").arg(kLetters.at(i)));
        ui::setTag(field, FieldTag + i);
        field->setGeometry(32, y, 196, kFieldHeight);
        field->setFont(ui::systemFont(15));
        field->setPlaceholderText(QStringLiteral("答案%1").arg(kLetters.at(i)));
        field->installEventFilter(this);
        // textChanged also fires for setText, so the trimming done on submit updates m_answerArr
        // and the count label as well.
        connect(field, &QLineEdit::textChanged, this, [this, i](const QString &text) { answerChanged(i, text); });
        connect(field, &QLineEdit::returnPressed, this, [this, i] { returnPressed(i); });
        auto *count = new QLabel(answerCountText(0), m_containerView);
        count->setObjectName(QStringLiteral("answerCount%1").arg(kLetters.at(i)));
        ui::setTag(count, CountTag + i);
        count->setFont(ui::systemFont(12));
        count->setAlignment(Qt::AlignCenter);
        ui::setTextColor(count, quiz::colors::countPlain);
        count->setGeometry(230, y, 50, kFieldHeight);
        auto *choice = new QPushButton(m_containerView);
        choice->setObjectName(QStringLiteral("rightAnswer%1").arg(kLetters.at(i)));
        ui::setTag(choice, ChoiceTag + i);
        choice->setFlat(true);
        // Without a focus policy the button does not take the focus from the field being edited,
        // so choosing an answer does not interrupt typing.
        choice->setFocusPolicy(Qt::NoFocus);
        choice->setIconSize(QSize(22, 22));
        choice->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
        choice->setGeometry(282, y + 1, 32, 32);
        connect(choice, &QPushButton::pressed, this, [this, i] { selectRightAnswer(ChoiceTag + i); });
    }
    auto *hint = new QLabel(QStringLiteral("点右侧圆圈选出正确答案"), m_containerView);
    hint->setFont(ui::systemFont(12));
    ui::setTextColor(hint, quiz::colors::questionTitle);
    hint->setGeometry(32, kFirstAnswerY + 4 * kAnswerStep, 260, 18);
    // The form slides up under the title bar, never over it.
    bar.bar->raise();
}

RuzevodovirEditQuestion::~RuzevodovirEditQuestion()
{
    // The observers' lambdas hold this; left registered, the next keyboard notice would call into
    // a destroyed form.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

int RuzevodovirEditQuestion::containerTop() const
{
    return ui::metrics::titleBarHeight;
}

QLineEdit *RuzevodovirEditQuestion::answerField(int index) const
{
    // The cast gives null when the tag finds nothing or a widget of another type; the other two
    // lookups work the same way.
    return qobject_cast<QLineEdit *>(ui::viewWithTag(m_containerView, FieldTag + index));
}

QLabel *RuzevodovirEditQuestion::answerCountLabel(int index) const
{
    return qobject_cast<QLabel *>(ui::viewWithTag(m_containerView, CountTag + index));
}

QPushButton *RuzevodovirEditQuestion::rightAnswerButton(int index) const
{
    return qobject_cast<QPushButton *>(ui::viewWithTag(m_containerView, ChoiceTag + index));
}

void RuzevodovirEditQuestion::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    // answerChanged ignores an index beyond this list, so the four empty slots must exist before
    // typed text can be recorded.
    m_answerArr = QStringList(4, QString());
    m_answerIndex = 0;
    m_bAddQuestionFinish = true;
    // ChoiceTag itself is index 0: the first answer starts as the right one, and all four buttons
    // get their first icons here.
    selectRightAnswer(ChoiceTag);
    m_inputTextView->setPlaceHolder(PlaceHolder);
    m_inputTextView->setMaxTextLimitCount(ShownLimit);
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::SoftKeyboard::WillShowNotification, [this](const platform::Notification &n) {
        keyboardWillShow(n.userInfo.value(ui::SoftKeyboard::FrameEndUserInfoKey).toRect().top(),
                         n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble());
    });
    center.addObserver(this, ui::SoftKeyboard::WillHideNotification, [this](const platform::Notification &n) {
        keyboardWillHide(n.userInfo.value(ui::SoftKeyboard::AnimationDurationUserInfoKey).toDouble());
    });
}

qint64 RuzevodovirEditQuestion::answerCount(const QString &text)
{
    return HPGrowingTextView::getTextLenthByString(text);
}

QString RuzevodovirEditQuestion::answerCountText(qint64 count)
{
    // The limit itself still passes: a count of 10 reads "10/10", while 11 switches to the
    // over-limit text.
    return count > AnswerLimit ? HPGrowingTextView::OverLimitText : QStringLiteral("%1/%2").arg(count).arg(AnswerLimit);
}

void RuzevodovirEditQuestion::answerChanged(int index, const QString &text)
{
    if (index < 0 || index >= m_answerArr.size())
        return;
    m_answerArr[index] = text;
    const qint64 count = answerCount(text);
    if (QLabel *label = answerCountLabel(index)) {
        label->setText(answerCountText(count));
        ui::setTextColor(label, count > AnswerLimit ? quiz::colors::countOver : quiz::colors::countPlain);
    }
}

void RuzevodovirEditQuestion::selectRightAnswer(int tag)
{
    const int index = tag - ChoiceTag;
    if (index < 0 || index >= 4)
        return;
    // Past the range check (tag 102 gives index 2), all four icons are set again, so one button
    // shows as selected and the other three do not.
    m_answerIndex = index;
    for (int i = 0; i < 4; ++i) {
        QPushButton *button = rightAnswerButton(i);
        const QString name = i == index ? SelectedImage : UnselectedImage;
        button->setProperty("imageName", name);
        button->setIcon(QIcon(platform::Bundle::image(name, QSize(22, 22))));
    }
}

void RuzevodovirEditQuestion::returnPressed(int index)
{
    if (index >= 3)
        return; // the last answer keeps the focus
    QLineEdit *next = answerField(index + 1);
    ui::SoftKeyboard::shared().becomeFirstResponder(next);
    // The keyboard may already be up, so the form is placed again for the lower field instead of
    // waiting for a keyboard notice.
    placeContainer(ui::SoftKeyboard::kSlideSeconds);
}

void RuzevodovirEditQuestion::endEditing()
{
    m_inputTextView->resignFirstResponder();
    for (int i = 0; i < 4; ++i) {
        QLineEdit *field = answerField(i);
        ui::SoftKeyboard::shared().resignFirstResponder(field);
        // A field that kept the focus would raise no new FocusIn when tapped again, and
        // eventFilter needs that event to bring the keyboard back.
        field->clearFocus();
    }
}

QLineEdit *RuzevodovirEditQuestion::editingField() const
{
    auto *field = qobject_cast<QLineEdit *>(ui::SoftKeyboard::shared().firstResponder());
    // The keyboard may belong to a text box elsewhere. Only a direct child of the form counts,
    // because placeContainer reads its geometry in the form's own coordinates.
    return field && field->parentWidget() == m_containerView ? field : nullptr;
}

bool RuzevodovirEditQuestion::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *field = qobject_cast<QLineEdit *>(watched); field && field->parentWidget() == m_containerView) {
            // A newly focused field is handed the keyboard. One that already has it only needs the
            // form placed, so it does not ask a second time.
            if (!ui::SoftKeyboard::shared().isFirstResponder(field))
                ui::SoftKeyboard::shared().becomeFirstResponder(field);
            else
                placeContainer(ui::SoftKeyboard::kSlideSeconds);
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == m_containerView) {
        endEditing(); // a tap on the form's background
    }
    return QMXBaseViewController::eventFilter(watched, event);
}

void RuzevodovirEditQuestion::keyboardWillShow(int keyboardTop, double seconds)
{
    m_keyboardPosY = keyboardTop;
    placeContainer(seconds);
}

void RuzevodovirEditQuestion::keyboardWillHide(double seconds)
{
    // Zero stands for no keyboard: placeContainer lifts the form only for a value above 0.
    m_keyboardPosY = 0;
    const QRect target(0, containerTop(), m_containerView->width(), m_containerView->height());
    ui::animate(seconds, [this, target] { ui::setFrame(m_containerView, target); });
}

void RuzevodovirEditQuestion::placeContainer(double seconds)
{
    const int top = containerTop();
    int y = top;
    if (QLineEdit *edited = editingField(); edited && m_keyboardPosY > 0) {
        const QRect field = edited->geometry();
        // This is how far the field's lower edge would reach below the keyboard's top with the
        // form at rest. With a title bar of 44 and a keyboard top of 264, field D (y 262, height
        // 34) gives 262 + 44 - (264 - 34) = 76, and the form goes to 44 - 76 - 5 = -37. The
        // resting position is the base, not the present one, so repeated calls do not add up.
        const int overlap = field.y() + top - (m_keyboardPosY - field.height());
        if (overlap > 0)
            y = top - overlap - 5;
    }
    const QRect target(0, y, m_containerView->width(), m_containerView->height());
    ui::animate(seconds, [this, target] { ui::setFrame(m_containerView, target); });
}

void RuzevodovirEditQuestion::sendBtnPressed()
{
    const QString question = m_inputTextView->text().trimmed();
    // The trimmed text goes back into the box, so what the player sees is what is counted and
    // sent.
    m_inputTextView->setText(question);
    const qint64 questionCount = HPGrowingTextView::getTextLenthByString(question);
    if (questionCount > QuestionLimit) {
        showToastCenter(QuestionTooLongToast);
        return;
    }
    // A text of spaces only is empty after the trim and counts 0. The prompt's own wording is
    // refused too, or it could go out as a question.
    if (questionCount < 1 || question == PlaceHolder) {
        showToastCenter(NoQuestionToast);
        return;
    }
    m_bQuestionRdy = true;
    m_questionStr = question;
    QStringList answers;
    // The loop stops at the first answer that fails, so one message shows at a time and the fields
    // after it are not trimmed yet.
    for (int i = 0; i < 4; ++i) {
        QLineEdit *field = answerField(i);
        const QString answer = field->text().trimmed();
        field->setText(answer);
        const qint64 count = answerCount(answer);
        if (count > AnswerLimit) {
            showToastCenter(AnswerTooLongToast);
            return;
        }
        if (count < 1) {
            showToastCenter(MissingAnswerToast);
            return;
        }
        m_bAnswerRdy = true;
        answers << answer;
    }
    // The texts that passed the checks go out, trimmed as they now stand in the fields.
    QStringList items;
    // Each item is the text, a colon and a flag, with 1 for the chosen answer alone. With C
    // chosen, answers a, b, c and d are sent as "a:0,b:0,c:1,d:0".
    for (int i = 0; i < 4; ++i)
        items << QStringLiteral("%1:%2").arg(answers.at(i)).arg(i == m_answerIndex ? 1 : 0);
    // Tested after the checks, so a press during a running submit can still report a bad text but
    // sends nothing.
    if (!m_bAddQuestionFinish)
        return;
    m_bAddQuestionFinish = false;
    m_sentAnswer = items.join(QLatin1Char(','));
    showProgressDefaultTextSetProgressRange(1);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->reqRuzevodovirAddQuestion(
        this, Session::current().userId(), m_questionStr, m_sentAnswer, [this](const QVariant &reply) { addQuestionFinished(reply); },
        [this](const QMXHttpError &) { addQuestionFailed(); });
    // A null request is handled as a failure at once, which opens the gate and takes the progress
    // down.
    if (!sent)
        addQuestionFailed();
}

void RuzevodovirEditQuestion::addQuestionFinished(const QVariant &reply)
{
    dismissProgress();
    // A reply that is not a map becomes an empty one, which reads as a refusal without a message
    // and shows FailedToast.
    const QVariantMap answer = reply.toMap();
    if (answer.value(QStringLiteral("success")).toBool()) {
        // The question is in: the form has done its work and closes, so that a second press
        // cannot send it again; the list of my questions shows it when it comes back.
        m_submitted = true;
        goBack();
        return;
    }
    // Opened again on a refusal only; after a success it stays shut while the form is closing.
    m_bAddQuestionFinish = true;
    const QString msg = answer.value(QStringLiteral("msg")).toString();
    showToastCenter(msg.isEmpty() ? FailedToast : msg);
}

void RuzevodovirEditQuestion::addQuestionFailed()
{
    m_bAddQuestionFinish = true;
    dismissProgress();
    showToastCenter(FailedToast);
}
