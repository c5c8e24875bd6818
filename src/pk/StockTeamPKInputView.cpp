/*
 * Shows an overlay that asks for a team name and reports the outcome through the delegate's
 * functions. Opening and closing are each two chained animations of the inner panel's frame, the
 * second started when the first completes. The completion steps hold a guarded pointer, since the
 * view may be deleted while an animation runs. Confirm and cancel only notify the owner; the panel
 * stays open until dismissFromSuperView is called.
 */
#include "pk/StockTeamPKInputView.h"

#include "pk/PkPalette.h"
#include "pk/TeamPkViews.h"

#include "platform/Animation.h"
#include "platform/Fonts.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>


// Returns the message for the first rule broken, or an empty text for a length of 2 to 5. It does
// not trim, so blanks left at the ends go into the count.
QString StockTeamPKInputView::checkName(const QString &trimmed)
{
    const qint64 n = HPGrowingTextView::getTextLenthByString(trimmed);
    if (n <= 0)
        return QStringLiteral("请输入战队名称");
    if (n == 1)
        return QStringLiteral("不能少于2个中文字符");
    if (n >= 6)
        return QStringLiteral("最多不超过5个中文字符");
    return {};
}

StockTeamPKInputView::StockTeamPKInputView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StockTeamPKInputView"));
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // Alpha 102 of 255 is 40 percent black, so the view behind shows through. The fill needs
    // setAutoFillBackground, as a plain child widget does not paint its window colour by itself.
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 102));
    setPalette(pal);
    m_inputView = new teampkviews::Panel(this, 10, 0, 8);
    m_inputView->setObjectName(QStringLiteral("inputView"));
    m_inputView->setGeometry(0, 0, PanelWidth, PanelHeight);
    m_lbtitle = new QLabel(m_inputView);
    // Keeps a title that happens to contain markup from being rendered as rich text, which QLabel
    // would otherwise detect by itself.
    m_lbtitle->setTextFormat(Qt::PlainText);
    m_lbtitle->setGeometry(24, 22, PanelWidth - 48, 48);
    m_lbtitle->setWordWrap(true);
    m_lbtitle->setAlignment(Qt::AlignCenter);
    m_lbtitle->setFont(ui::systemFont(16, true));
    ui::setTextColor(m_lbtitle, pk::colors::teamZero);
    ui::setTag(m_lbtitle, 300);
    auto *hint = new QLabel(QStringLiteral("战队名称：2~5个中文字符"), m_inputView);
    hint->setGeometry(28, 78, PanelWidth - 56, 20);
    hint->setFont(ui::systemFont(12));
    ui::setTextColor(hint, pk::colors::teamMeta);
    m_tvContent = new QLineEdit(m_inputView);
    m_tvContent->setGeometry(28, 102, PanelWidth - 56, 40);
    m_tvContent->setFont(ui::systemFont(16));
    m_tvContent->setPlaceholderText(QStringLiteral("输入战队名称"));
    m_tvContent->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: rgb(9,16,22);"
                                              " border: 1px solid rgb(40,64,84); border-radius: 4px; padding: 0 8px; }"));
    ui::setTag(m_tvContent, 301);
    // Two keys with margins of 28 and a gap of 16: (320 - 56 - 16) / 2 = 124. Cancel spans x 28 to
    // 152 and confirm 168 to 292.
    const int w = (PanelWidth - 56 - 16) / 2;
    m_cancelButton = new QPushButton(QStringLiteral("取消"), m_inputView);
    m_cancelButton->setGeometry(28, 174, w, 40);
    m_cancelButton->setFont(ui::systemFont(16, true));
    m_cancelButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(40,64,84); border-radius: 4px; }"));
    ui::setTag(m_cancelButton, 303);
    m_confirmButton = new QPushButton(m_inputView);
    m_confirmButton->setGeometry(28 + w + 16, 174, w, 40);
    m_confirmButton->setFont(ui::systemFont(16, true));
    m_confirmButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(214,70,56); border-radius: 4px; }"));
    ui::setTag(m_confirmButton, 302);
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    // The return key only puts the keyboard away.
    connect(m_tvContent, &QLineEdit::returnPressed, this,
            [this] { ui::SoftKeyboard::shared().resignFirstResponder(m_tvContent); });
    hide();
}

void StockTeamPKInputView::showFromSuperView(QWidget *parent, const QString &title, const QString &confirm)
{
    m_lbtitle->setText(title);
    m_confirmButton->setText(confirm);
    // The starting point sits at y 123, the middle of both the bar (120 to 126) and the full panel
    // (246 / 2), so the panel opens evenly up and down.
    ui::setFrame(m_inputView, QRect(width() / 2, 123, 1, 1));
    // Qt hides a widget when its parent changes, so show() has to follow setParent(), and raise()
    // then puts the view above its new siblings.
    setParent(parent);
    show();
    raise();
    QPointer<StockTeamPKInputView> self(this);
    ui::animate(0.5, [this] { ui::setFrame(m_inputView, QRect(0, PanelY, width(), 6)); },
                [self](bool) {
                    if (!self)
                        return;
                    ui::animate(0.5, [self] { ui::setFrame(self->m_inputView, QRect(0, 0, PanelWidth, PanelHeight)); },
                                [self](bool) {
                                    // The view can be hidden again during the second of animation;
                                    // the keyboard then must not come up for a field nobody sees.
                                    if (self && self->isVisible())
                                        ui::SoftKeyboard::shared().becomeFirstResponder(self->m_tvContent);
                                });
                });
}

void StockTeamPKInputView::showFromSuperView(QWidget *parent, const QString &title, const QString &confirm,
                                             const QString &content)
{
    // The shorter overload leaves the field's text alone, so the starting name is set here, well
    // before the field gets the keyboard.
    showFromSuperView(parent, title, confirm);
    m_tvContent->setText(content);
}

// Closes from whatever frame the panel has now. At full size, 320 by 246, it shrinks to a line at
// y 123 and then to the point (160, 123).
void StockTeamPKInputView::dismissFromSuperView()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_tvContent);
    const QRect f = ui::frame(m_inputView);
    const QRect bar(0, f.height() / 2, f.width(), 1);
    QPointer<StockTeamPKInputView> self(this);
    ui::animate(0.2, [this, bar] { ui::setFrame(m_inputView, bar); },
                [self, bar](bool) {
                    if (!self)
                        return;
                    ui::animate(0.2, [self, bar] { ui::setFrame(self->m_inputView, QRect(bar.width() / 2, bar.y(), 1, 1)); },
                                [self](bool) {
                                    if (!self)
                                        return;
                                    self->hide();
                                    // From here no parent widget owns the view, so Qt will not
                                    // delete it along with one; whoever holds it must do so or
                                    // show it again. The owner is told only after this.
                                    self->setParent(nullptr);
                                    if (self->m_delegate.dismissAnimationCompleted)
                                        self->m_delegate.dismissAnimationCompleted();
                                });
                });
}

void StockTeamPKInputView::confirm()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_tvContent);
    const QString name = m_tvContent->text().trimmed();
    // The trimmed name goes back into the field, so the user sees exactly the text that is checked
    // and handed over.
    m_tvContent->setText(name);
    const QString verdict = checkName(name);
    if (!verdict.isEmpty()) {
        if (m_delegate.showMsgToast)
            m_delegate.showMsgToast(verdict);
        // A rejected name leaves the panel open with the text in place, ready to be corrected.
        return;
    }
    if (m_delegate.confirmButtonPressed)
        m_delegate.confirmButtonPressed(name);
}

void StockTeamPKInputView::cancel()
{
    ui::SoftKeyboard::shared().resignFirstResponder(m_tvContent);
    if (m_delegate.cancelButtonPressed)
        m_delegate.cancelButtonPressed();
}
