/*
 * Runs the stock search screen. Text from the search field or from inputString goes to
 * searchString, which asks the database field by field and shows the first result that has rows. A
 * tapped row, Return or a voice match ends in keyboardSkip, which may close the keyboard, may
 * store the pick and then tells the delegate. The last searched text suppresses repeated queries,
 * and m_dismissing blocks picks from the start of closing until prepareForShowing clears it.
 * Delegates and animations run outside code, so members are used after them only behind a QPointer
 * check.
 */
#include "market/StockKeyboard.h"

#include "core/VeDateUtil.h"
#include "market/KeyboardDB.h"
#include "market/KeyboardSelectDelegate.h"
#include "market/StockKeypads.h"
#include "market/StockMatchList.h"
#include "market/StockTable.h"
#include "platform/Animation.h"
#include "platform/InputViewHost.h"
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "platform/View.h"
#include "platform/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

// Counted in visible characters, for typing on the desktop and for inputString alike; what goes
// beyond it is cut from the end.
constexpr int kMaxInputCharacters = 6;

// The first `count` characters of a text, a character being what the user sees as one (an emoji
// made of a surrogate pair, or of several code points, is kept whole or not at all).
QString firstCharacters(const QString &text, int count)
{
    // size() counts UTF-16 units and a visible character has at least one, so a text this short
    // cannot exceed the limit.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype end = 0;
    // For "ab😀c" and a count of 3 the boundaries are 1, 2 and 4, so the cut at 4 keeps both halves
    // of the pair.
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out first. Four emoji of two units each are 8 units but 4 characters, so
        // with a count of 6 they come back whole.
        if (next < 0)
            return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

// The text without its last character (a character as above).
QString withoutLastCharacter(const QString &text)
{
    if (text.isEmpty())
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // A new finder stands at the start; it has to be at the end for the step back to find where
    // the last character begins.
    finder.toEnd();
    const qsizetype previous = finder.toPreviousBoundary();
    return text.left(previous < 0 ? 0 : previous);
}

QLabel *label(QWidget *parent, int tag, int pixelSize, const QColor &color, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    ui::setTag(l, tag);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    // A style sheet rather than the palette: the table styles its cells' palettes.
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(ui::colors::css(color)));
    l->setAlignment(align);
    return l;
}

// A row of the explanation panel ("ExplainCell"): one centred label (tag 1).
class ExplainCell : public ui::TableViewCell {
public:
    ExplainCell() : ui::TableViewCell(QStringLiteral("ExplainCell"))
    {
        text = label(contentView(), 1, 16, ui::colors::keyboardExplainText, Qt::AlignCenter);
        setBackgroundColor(ui::colors::keyboardExplainBackground);
    }
    QLabel *text;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        ui::TableViewCell::resizeEvent(event);
        // No layout manages the label, so it is fitted to the content view by hand, after the base
        // class has handled the resize.
        text->setGeometry(contentView()->rect());
    }
};

} // namespace

// ---- the two lists -------------------------------------------------------------------------------


class StockKeyboard::ExplainSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit ExplainSource(StockKeyboard *keyboard) : m_keyboard(keyboard) {}
    int numberOfRowsInSection(ui::TableView *, int) override { return int(explainTexts().size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override
    {
        // The cells made here are the ones this table reuses under this identifier, which is what
        // makes the static_cast valid.
        auto *cell = static_cast<ExplainCell *>(table->dequeueReusableCell(QStringLiteral("ExplainCell")));
        if (!cell)
            cell = new ExplainCell;
        // The size is set on every pass because a reused cell may have shown the heading, row 0,
        // with its 22 pixels.
        QFont f = cell->text->font();
        f.setPixelSize(path.row == 0 ? 22 : 16);
        cell->text->setFont(f);
        cell->text->setText(explainTexts().at(path.row));
        return cell;
    }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return 44; }
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override
    {
        // Deselected first, so the row is not still highlighted when the panel is opened again.
        table->deselectRowAtIndexPath(path, false);
        m_keyboard->explainRowSelected(path.row);
    }

private:
    // Not owned. The keyboard owns this source and so outlives it.
    StockKeyboard *m_keyboard;
};

// ---- creation ------------------------------------------------------------------------------------

QStringList StockKeyboard::explainTexts()
{
    // explainRowSelected types the leading digits of these texts, so what stands before the colon
    // is data as well as wording, and row 0 has to stay the heading.
    static const QStringList texts = {
        QStringLiteral("键盘可以采用传统快捷代码哦："), QStringLiteral("03：上证指数"), QStringLiteral("04：深圳成指"),
        QStringLiteral("06：自选股"),                   QStringLiteral("61：沪A排名"), QStringLiteral("62：沪B排名"),
        QStringLiteral("63：深A排名"),                  QStringLiteral("64：深B排名"), QStringLiteral("81：沪A涨速排名"),
        QStringLiteral("83：深A涨速排名"),              QStringLiteral("88：板块排名"),
    };
    return texts;
}

// Match mode 2 is the default in both orientations.
StockKeyboard *StockKeyboard::createStockKeyboard()
{
    return createStockKeyboardWithMatchMode(2);
}

StockKeyboard *StockKeyboard::createStockKeyboardWithMatchMode(int mode)
{
    auto *keyboard = new StockKeyboard(false);
    keyboard->setKeyboardMatchMode(mode);
    return keyboard;
}

StockKeyboard *StockKeyboard::createStockKeyboardForLandscapeWithMatchModel(int mode)
{
    auto *keyboard = new StockKeyboard(true);
    keyboard->setKeyboardMatchMode(mode);
    return keyboard;
}

StockKeyboard *StockKeyboard::createStockKeyboardForLandscape()
{
    return createStockKeyboardForLandscapeWithMatchModel(2);
}

// The result source reads m_queryResult through a callback and keeps no list of its own, so a new
// result needs only the assignment and a reload.
StockKeyboard::StockKeyboard(bool isLandscape, QWidget *parent)
    : QMXBaseViewController(parent)
    , m_isLandscape(isLandscape)
    , m_resultSource(std::make_unique<StockMatchSource>(
          [this]() -> const QList<StockInformation> & { return m_queryResult; }, [this](int row) { keyboardSkip(row); },
          StockMatchLook{}, ResultRowHeight, false))
    , m_explainSource(std::make_unique<ExplainSource>(this))
{
    setObjectName(QStringLiteral("StockKeyboard"));
    // Scrolling the list makes room: the keypad goes down.
    m_resultSource->onDragBegin = [this] { hideInputKeyboard(true); };
    m_phoneRect = ui::Window::mainScreenBounds();
    const int longer = qMax(m_phoneRect.width(), m_phoneRect.height());
    const int shorter = qMin(m_phoneRect.width(), m_phoneRect.height());
    // Taking the longer and shorter side makes the size independent of how the screen is turned:
    // bounds of 320 by 568 and of 568 by 320 both give a landscape keyboard of 568 by 320.
    resize(isLandscape ? QSize(longer, shorter) : QSize(ui::metrics::screenWidth, longer));
    setCanDragBack(false);

    m_dateBase = KeyboardDB::createDateBase();
    m_options.limit = 20;
    // The views come before setSearchKeyboard, which hands the keypad to the input host created
    // here.
    buildViews();
    // The keypad last chosen on any keyboard, and the search order that goes with it.
    m_isEnghish = platform::UserDefaults::standard().boolean(KeyboardInputTypeKey);
    setSearchKeyboard(m_isEnghish);
}

StockKeyboard::~StockKeyboard()
{
    // The keypads go with the view; their listening ends with them.
    if (m_tvResult) {
        // The tables are child widgets and are deleted by the QWidget destructor, after the
        // unique_ptr members that hold the sources. Detaching them now keeps a table from calling
        // a source that no longer exists.
        m_tvResult->setDataSource(nullptr);
        m_tvResult->setDelegate(nullptr);
    }
    if (m_tvExplain) {
        m_tvExplain->setDataSource(nullptr);
        m_tvExplain->setDelegate(nullptr);
    }
}

int StockKeyboard::supportedInterfaceOrientations() const
{
    return m_isLandscape ? ui::OrientationMaskLandscape : ui::OrientationMaskPortrait;
}

void StockKeyboard::buildViews()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::screenBackground);
    setPalette(pal);

    m_ivTitleBg = new QWidget(this);
    m_ivTitleBg->setObjectName(QStringLiteral("ivTitleBg"));
    m_ivTitleBg->setAutoFillBackground(true);
    QPalette titlePal = m_ivTitleBg->palette();
    titlePal.setColor(QPalette::Window, ui::colors::titleBarDefault);
    m_ivTitleBg->setPalette(titlePal);

    m_btnBack = new QPushButton(QStringLiteral("返回"), m_ivTitleBg);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFlat(true);
    // A click on the button leaves the focus in the search field.
    m_btnBack->setFocusPolicy(Qt::NoFocus);
    m_btnBack->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;font-size:16px;}")
                                 .arg(ui::colors::css(ui::colors::textOnDark)));
    connect(m_btnBack, &QPushButton::clicked, this, &StockKeyboard::backAction);

    m_searchBar = new QWidget(m_ivTitleBg);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setStyleSheet(QStringLiteral("#searchBar{background:%1;border-radius:4px;}")
                                   .arg(ui::colors::css(ui::colors::white)));
    m_searchField = new QLineEdit(m_searchBar);
    m_searchField->setObjectName(QStringLiteral("txfSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("代码/简拼/名称"));
    m_searchField->setFrame(false);
    // Typed on the desktop's own keyboard: the same search as the keypads' keys.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited is not emitted for setText, so neither the shortening below nor setInput
        // starts a search by itself; whoever changes the text also calls searchString.
        const QString cut = firstCharacters(text, kMaxInputCharacters);
        // setText moves the cursor to the end, so the field is rewritten only when something was
        // really cut. Otherwise typing in the middle of the text would lose its place.
        if (cut != text)
            m_searchField->setText(cut);
        searchString(cut);
    });
    connect(m_searchField, &QLineEdit::returnPressed, this, &StockKeyboard::buttonOk);

    m_tvResult = new ui::TableView(this);
    m_tvResult->setObjectName(QStringLiteral("tvResult"));
    m_tvResult->setRowHeight(ResultRowHeight);
    m_tvResult->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    // One object serves as data source and delegate. The table does not own it, which is why the
    // destructor detaches it.
    m_tvResult->setDataSource(m_resultSource.get());
    m_tvResult->setDelegate(m_resultSource.get());

    m_inputHost = new ui::InputViewHost(this);
    m_inputHost->setField(m_searchField);

    m_explainView = new QWidget(this);
    m_explainView->setObjectName(QStringLiteral("explainView"));
    m_explainView->setAutoFillBackground(true);
    QPalette explainPal = m_explainView->palette();
    explainPal.setColor(QPalette::Window, ui::colors::keyboardExplainBackground);
    m_explainView->setPalette(explainPal);
    auto *explainBack = new QPushButton(QStringLiteral("返回"), m_explainView);
    explainBack->setObjectName(QStringLiteral("explainBack"));
    explainBack->setFlat(true);
    explainBack->setFocusPolicy(Qt::NoFocus);
    // Copied from the title bar's button, which therefore has to be styled before this line.
    explainBack->setStyleSheet(m_btnBack->styleSheet());
    explainBack->setGeometry(5, m_isLandscape ? 0 : 20, 60, 44);
    connect(explainBack, &QPushButton::clicked, this, &StockKeyboard::explainBackAction);
    m_tvExplain = new ui::TableView(m_explainView);
    m_tvExplain->setObjectName(QStringLiteral("tvExplain"));
    m_tvExplain->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    m_tvExplain->setSeparatorColor(ui::colors::keyboardExplainSeparator);
    m_tvExplain->setBackgroundColor(ui::colors::keyboardExplainBackground);
    m_tvExplain->setDataSource(m_explainSource.get());
    m_tvExplain->setDelegate(m_explainSource.get());
    m_explainView->hide();

    layoutViews();
}

void StockKeyboard::layoutViews()
{
    // In landscape no strip is kept free for the status bar.
    const int top = m_isLandscape ? 0 : ui::metrics::statusBarHeight;
    const int titleHeight = top + ui::metrics::navigationBarHeight;
    m_ivTitleBg->setGeometry(0, 0, width(), titleHeight);
    m_btnBack->setGeometry(5, top, 55, 44);
    // The bar starts just past the back button, which ends at 60, and leaves 10 on the right: a
    // width of 320 gives 62 + 248 = 310.
    m_searchBar->setGeometry(62, top + 7, width() - 72, 30);
    m_searchField->setGeometry(8, 0, m_searchBar->width() - 16, 30);
    m_tvResult->setGeometry(0, titleHeight, width(), height() - titleHeight);
    // A resize keeps the panel's state: closed, it waits one width to the right; open, it covers
    // the keyboard.
    if (!m_explainShown)
        m_explainView->setGeometry(width(), 0, width(), height());
    else
        m_explainView->setGeometry(0, 0, width(), height());
    m_tvExplain->setGeometry(0, titleHeight, width(), height() - titleHeight);
}

void StockKeyboard::resizeEvent(QResizeEvent *event)
{
    QMXBaseViewController::resizeEvent(event);
    // The constructor calls resize before buildViews, so a resize event may find no views to lay
    // out.
    if (m_ivTitleBg)
        layoutViews();
}

// ---- options -------------------------------------------------------------------------------------

void StockKeyboard::setDelegate(KeyboardSelectDelegate *delegate)
{
    m_delegate = delegate;
    // The cast crosses from the interface to the QObject side of the same object, as with a view
    // controller that derives from both. A delegate that is no QObject gives null here and is kept
    // as a plain pointer, so its owner must reset it before deleting it.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

KeyboardSelectDelegate *StockKeyboard::delegate() const
{
    // The delegate was a QObject when it was set and has been deleted since, so m_delegate must
    // not be used.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void StockKeyboard::setKeyboardMatchMode(int mode)
{
    // Remembered because prepareForShowing applies the mode again at each showing.
    m_operatingMode = mode;
    m_options.applyMatchMode(mode);
}

// ---- keypads -------------------------------------------------------------------------------------

StockKeypad *StockKeyboard::keypad() const
{
    return m_voxiView;
}

VoxiView *StockKeyboard::voxiView() const
{
    return m_voxiView;
}

void StockKeyboard::setSearchKeyboard(bool english)
{
    // Each combination of orientation and alphabet has its own slot, filled at first use and
    // reused afterwards. As the orientation is fixed at construction, one keyboard makes two
    // keypads at most.
    StockKeypad **slot = m_isLandscape ? (english ? &m_lEnglish : &m_lNumber) : (english ? &m_pEnglish : &m_pNumber);
    if (!*slot) {
        if (m_isLandscape)
            *slot = english ? static_cast<StockKeypad *>(new EnghishLandscape(this)) : new NumberLandscape(this);
        else
            *slot = english ? static_cast<StockKeypad *>(new EnglishPortrait(this)) : new NumberPortrait(this);
    }
    // Only a keypad that is being replaced is cancelled; choosing the current one again leaves it
    // undisturbed.
    if (m_voxiView && m_voxiView != *slot)
        m_voxiView->cancel();
    m_voxiView = *slot;
    m_inputHost->setInputView(m_voxiView);
    m_inputHost->reloadInputViews();
}

bool StockKeyboard::isKeypadRaised() const
{
    return m_inputHost->isRaised();
}

void StockKeyboard::hideInputKeyboard(bool hide)
{
    if (hide)
        m_inputHost->lowerInputView();
    else
        m_inputHost->raiseInputView();
}

void StockKeyboard::hideInputKeyboard()
{
    hideInputKeyboard(true);
}

void StockKeyboard::closeInputView()
{
    hideInputKeyboard(true);
}

void StockKeyboard::buttonChange(bool english)
{
    // The rows on screen stay as they are. The new field order applies from the next search with a
    // different text.
    m_isEnghish = english;
    setSearchKeyboard(english);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setBoolean(KeyboardInputTypeKey, english);
    defaults.synchronize();
}

// ---- showing -------------------------------------------------------------------------------------

void StockKeyboard::prepareForShowing()
{
    loadViewIfNeeded();
    // A keyboard that was closed can be shown again; with the flag still set, picks and the back
    // button would do nothing.
    m_dismissing = false;
    m_options.applyMatchMode(m_operatingMode);
    // With the last text forgotten, the search below runs even if that text was empty too, so the
    // history also shows picks stored since.
    m_pastSeach.reset();
    m_searchField->clear();
    searchString(QString());
}

void StockKeyboard::showCoachMarks()
{
    // A picture of the digit keypad where the keypad will come up, the marks over it.
    NumberPortrait picture(nullptr);
    auto *image = new QLabel(this);
    ui::setTag(image, CoachPictureTag);
    // grab() renders the keypad without showing it. The pixmap is a copy and stays valid when the
    // local keypad goes at the end of this function.
    image->setPixmap(picture.grab());
    image->setGeometry(0, height() - picture.height(), picture.width(), picture.height());
    image->show();
    auto *help = new NewbieHelpView;
    // Set before the marks appear, since their going is what raises the real keypad, in
    // newBieHelpViewWillDisappear.
    help->setNhDelegate(this);
    help->ShowNewbieHelpByNHType(NewbieHelpView::KeyboardShortcuts, this);
}

void StockKeyboard::showKeyboard()
{
    prepareForShowing();
    // Asked once and captured, so the callback below follows the same decision as the branch here.
    const bool coach = !m_isLandscape && NewbieHelpView::checkIsNewbieWithNHType(NewbieHelpView::KeyboardShortcuts);
    if (coach)
        showCoachMarks();
    QPointer<StockKeyboard> self(this);
    pagePresentViewController(this, [self, coach] {
        // With coach marks the keypad waits until they go, and a keyboard that is already closing
        // must not raise it again.
        if (self && !coach && !self->m_dismissing)
            self->hideInputKeyboard(false);
    });
}

// Prepares the keyboard without presenting it, so there is no callback to wait for and the keypad
// rises at once.
void StockKeyboard::showKeyboardForPresentModal()
{
    prepareForShowing();
    if (!m_isLandscape && NewbieHelpView::checkIsNewbieWithNHType(NewbieHelpView::KeyboardShortcuts))
        showCoachMarks();
    else
        hideInputKeyboard(false);
}

void StockKeyboard::newBieHelpViewWillDisappear(NewbieHelpView *)
{
    // The keypad takes its picture's place at once, without sliding up from below: the keys the
    // user saw are where they were, and a key tapped right after the marks is no tap into nothing.
    m_inputHost->raiseInputView(false);
    // The picture goes only after the keypad is up, so no gap shows between them. Deleting null,
    // when there is no picture, does nothing.
    delete ui::viewWithTag(this, CoachPictureTag);
    m_searchField->clear();
}

// ---- typing --------------------------------------------------------------------------------------

QString StockKeyboard::inputText() const
{
    return m_searchField->text();
}

void StockKeyboard::setInput(const QString &text)
{
    // Equal text is left alone, which keeps the cursor and the undo history of the field.
    if (m_searchField->text() != text)
        m_searchField->setText(text);
}

void StockKeyboard::inputString(const QString &text)
{
    // The text is added at the end, wherever the cursor stands. With "600000" in the field another
    // "1" is cut off again, and searchString returns early because the text is unchanged.
    const QString input = firstCharacters(m_searchField->text() + text, kMaxInputCharacters);
    setInput(input);
    searchString(input);
}

void StockKeyboard::buttonBackspace()
{
    const QString text = m_searchField->text();
    // One unit or none leaves nothing, so the finder is needed only for longer texts: "600"
    // becomes "60".
    const QString input = text.size() < 2 ? QString() : withoutLastCharacter(text);
    setInput(input);
    searchString(input);
}

void StockKeyboard::clearAllInput()
{
    // Emptying the field sends no signal, so the list has to be renewed by the search that
    // follows.
    setInput(QString());
    searchString(QString());
}

void StockKeyboard::buttonSpeak()
{
    hideInputKeyboard(true);
}

void StockKeyboard::speakResult()
{
    // Has to be set before the spoken text is entered: searchString takes its field order from it,
    // and updateQueryResult clears it.
    m_isSpeak = true;
}

void StockKeyboard::speakAction()
{
    if (m_voxiView)
        m_voxiView->startVoxi();
}

// ---- the search ----------------------------------------------------------------------------------

void StockKeyboard::searchString(const QString &text)
{
    // "?" is left as it is: the stock database takes it as the one wildcard, while a typed "%" or
    // "_" stays literal.
    if (m_pastSeach && *m_pastSeach == text)
        return;
    // Being optional, it tells "nothing searched yet" from "searched for the empty text".
    m_pastSeach = text;
    ++m_searchCount;
    m_lastSearchFields.clear();
    if (m_isShowQueryHistory && text.isEmpty()) {
        m_lastSearchFields << QStringLiteral("history");
        // Cleared before the rows are shown, so a history of one row is not taken for a voice
        // match and picked.
        m_isSpeak = false;
        // A copy, so the limit set for the history does not reach later searches.
        KeyboardSearchOptions history = m_options;
        history.limit = 20;
        updateQueryResult(m_dateBase ? m_dateBase->queryHistory(history) : QList<StockInformation>());
        return;
    }
    // The order matters because the first field with rows ends the search: on the digit keypad
    // "600" is tried against dm, and against py only if no dm matches.
    QList<int> fields;
    if (m_isSpeak)
        fields = {StockTable::FieldJC, StockTable::FieldDM, StockTable::FieldPY};
    else if (m_isEnghish)
        fields = {StockTable::FieldPY, StockTable::FieldDM};
    else
        fields = {StockTable::FieldDM, StockTable::FieldPY};
    QPointer<StockKeyboard> self(this);
    for (const int field : fields) {
        m_lastSearchFields << StockTable::fieldName(field);
        const QList<StockInformation> rows =
            m_dateBase ? m_dateBase->queryStock(text, field, m_options) : QList<StockInformation>();
        // Empty results are shown as well, which clears the old rows when nothing matches. This
        // call also ends the voice mark, so only a match in the first field, jc, can be picked
        // automatically.
        updateQueryResult(rows);
        if (!self || !rows.isEmpty())
            return;
    }
}

void StockKeyboard::updateQueryResult(const QList<StockInformation> &rows)
{
    // Assigned before the reload, because the table's source reads this list while reloading.
    m_queryResult = rows;
    m_tvResult->reloadData();
    // An offset left from scrolling a longer list would hide the best rows of the new one.
    m_tvResult->setContentOffset(QPointF(0, 0));
    if (m_isSpeak && m_isSpeakSkip && rows.size() == 1) {
        // The one row a voice search found by its name is picked by itself, unless the keyboard
        // has closed (or is freed) by then or the list has changed under it.
        const StockInformation picked = rows.first();
        QTimer::singleShot(VoicePickDelayMs, this, [this, picked] {
            // Compared with the copy taken at search time, since row 0 may be another stock by
            // now.
            if (m_dismissing || m_queryResult.isEmpty() || !(m_queryResult.first() == picked))
                return;
            keyboardSkip(0);
        });
    }
    m_isSpeak = false;
}

// ---- picking -------------------------------------------------------------------------------------

void StockKeyboard::buttonOk()
{
    // With an empty list row 0 is out of range, and keyboardSkip returns without a pick.
    keyboardSkip(0);
}

void StockKeyboard::keyboardSkip(int row)
{
    // The last test keeps a second tap during closing from reporting another pick.
    if (row < 0 || row >= m_queryResult.size() || m_dismissing)
        return;
    // A copy, because the time is written into it and the list may be replaced while the delegate
    // handles the pick.
    StockInformation info = m_queryResult.at(row);
    if (m_isClickOkDimiss)
        dismissKeyboard(true);
    if (m_isSaveQueryToHistory && m_dateBase) {
        // The delegate receives this time too, but only when picks are being saved.
        info.time = VeDateUtil::getNowTime();
        m_dateBase->saveQueryToHistory(info);
    }
    // The delegate may delete the keyboard inside the call, so members are read again only after
    // the check.
    QPointer<StockKeyboard> self(this);
    if (KeyboardSelectDelegate *d = delegate())
        d->keyboardSelectStock(info, row);
    // A keyboard that stays open is made ready for the next stock. After a pick from the history
    // the input is already empty, so the list stays as it was.
    if (self && !m_isClickOkDimiss)
        clearAllInput();
}

void StockKeyboard::backAction()
{
    dismissKeyboard(false);
}

void StockKeyboard::dismissKeyboard(bool afterPick)
{
    // The first call decides: once a pick has started the closing, a tap on the back button cannot
    // report it again as a plain dismissal.
    if (m_dismissing)
        return;
    m_dismissing = true;
    if (m_voxiView)
        m_voxiView->cancel();
    hideInputKeyboard(true);
    QPointer<StockKeyboard> self(this);
    auto tell = [self, afterPick] {
        if (!self)
            return;
        // Looked up when the closing is reported, not when it starts, so a delegate deleted in
        // between is not called.
        if (KeyboardSelectDelegate *d = self->delegate())
            d->keyboardDismiss(afterPick);
    };
    if (presentingViewController()) {
        dismissViewController(true, tell);
        return;
    }
    // Not presented (shown inside another view): it only goes out of sight.
    hide();
    // Reported from the event loop, so keyboardSkip has handed over its pick before
    // keyboardDismiss arrives.
    QTimer::singleShot(0, this, tell);
}

// ---- the explanation panel -----------------------------------------------------------------------

void StockKeyboard::buttonExplain()
{
    hideInputKeyboard(true);
    // Set before the slide, so a resize during it places the panel where an open one belongs.
    m_explainShown = true;
    // Starts one width to the right even if an earlier slide left the panel halfway.
    m_explainView->setGeometry(width(), 0, width(), height());
    m_explainView->show();
    m_explainView->raise();
    QPointer<StockKeyboard> self(this);
    const QRect target(0, 0, width(), height());
    ui::animate(
        ExplainSlideSeconds,
        [self, target] {
            if (self)
                ui::setFrame(self->m_explainView, target);
        },
        [self](bool) {
            if (self)
                self->m_tvExplain->reloadData();
        });
}

void StockKeyboard::explainBackAction()
{
    if (!m_explainShown)
        return;
    // Cleared at the start of the slide: a second tap on the back button then does nothing, and
    // the callback can see whether the panel was opened again.
    m_explainShown = false;
    QPointer<StockKeyboard> self(this);
    const QRect target(width(), 0, width(), height());
    ui::animate(
        ExplainSlideSeconds,
        [self, target] {
            if (self)
                ui::setFrame(self->m_explainView, target);
        },
        [self](bool) {
            // If it was opened again meanwhile, hiding it would remove a panel the user is looking
            // at and raise the keypad over it.
            if (!self || self->m_explainShown)
                return;
            self->m_explainView->hide();
            if (!self->m_dismissing)
                self->hideInputKeyboard(false);
        });
}

void StockKeyboard::explainRowSelected(int row)
{
    // The heading has no code to type, and in landscape taps on the rows have no effect.
    if (row <= 0 || row >= explainTexts().size() || m_isLandscape)
        return;
    // The code before the colon: "61" from "61：沪A排名".
    const QString text = explainTexts().at(row);
    QString digits;
    // The full-width colon is no digit and ends the loop. The code stays text, so "03" keeps its
    // zero.
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        digits += c;
    }
    explainBackAction();
    // Replaces whatever was typed before, where inputString would append to it. The search runs
    // while the panel slides away, so the rows are there when the list is uncovered.
    setInput(digits);
    searchString(digits);
}
