/*
 * Builds a text field and a flat cancel button side by side and passes their signals on to
 * callbacks supplied by the owner. Return in the field and a click on the button each run a public
 * method, which calls the matching callback if one is set. Focus goes through the shared
 * SoftKeyboard, which is asked about the field, not about this widget. The background and the
 * bottom line are painted here, and the children are placed again on each resize.
 */
#include "platform/SearchBar.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace ui {

namespace {

constexpr int kCancelWidth = 50;
constexpr int kMargin = 8;

// The magnifier drawn at the field's left.
QIcon magnifier()
{
    // 28 by 28 device pixels at ratio 2 make a 14 by 14 logical canvas, so the coordinates below
    // are logical and the icon stays sharp on dense screens.
    QPixmap pm(QSize(14, 14) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors::textSecondary, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
    // The ring has centre 5.5 and radius 4, so its lower right edge lies near 8.3; the handle
    // starts just outside it.
    p.drawLine(QPointF(8.5, 8.5), QPointF(12.5, 12.5));
    return QIcon(pm);
}

} // namespace

SearchBar::SearchBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("searchBar"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFont(systemFont(14));
    m_field->setClearButtonEnabled(true);
    m_field->addAction(magnifier(), QLineEdit::LeadingPosition);
    m_field->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:6px;padding:2px 4px;color:%3;}")
                               .arg(colors::css(colors::white), colors::css(colors::separator), colors::css(colors::textPrimary)));
    // A tap raises the keyboard, whose own key is 搜索: it searches (the screen decides what the
    // keyboard does then).
    SoftKeyboard::setReturnKey(m_field, SoftKeyboard::ReturnKey::Search);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { searchButtonClicked(); });
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("searchCancel"));
    m_cancel->setFont(systemFont(15));
    m_cancel->setFlat(true);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;}"
                                           "QPushButton:pressed{color:%2;}")
                                .arg(colors::css(colors::systemTint), colors::css(colors::textSecondary)));
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelButtonClicked(); });
    // resizeEvent dereferences both children, so they must exist before a resize can be delivered.
    resize(metrics::screenWidth, kHeight);
}

QString SearchBar::text() const { return m_field->text(); }

void SearchBar::setText(const QString &text) { m_field->setText(text); }

void SearchBar::setPlaceholder(const QString &placeholder) { m_field->setPlaceholderText(placeholder); }

bool SearchBar::becomeFirstResponder() { return SoftKeyboard::shared().becomeFirstResponder(m_field); }

bool SearchBar::resignFirstResponder() { return SoftKeyboard::shared().resignFirstResponder(m_field); }

bool SearchBar::isFirstResponder() const { return SoftKeyboard::shared().firstResponder() == m_field; }

void SearchBar::searchButtonClicked()
{
    // An empty std::function throws when called, so an unset callback is skipped.
    if (m_delegate.searchButtonClicked)
        m_delegate.searchButtonClicked(this);
}

void SearchBar::cancelButtonClicked()
{
    if (m_delegate.cancelButtonClicked)
        m_delegate.cancelButtonClicked(this);
}

void SearchBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), colors::groupedTableBackground);
    p.setPen(colors::titleBarBottomLine);
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void SearchBar::resizeEvent(QResizeEvent *)
{
    // At width 320 the field spans x 8 to 262 and the button 266 to 316, leaving 4 pixels between
    // them and 4 at the right edge.
    m_field->setGeometry(kMargin, kMargin, width() - kCancelWidth - 2 * kMargin, height() - 2 * kMargin);
    m_cancel->setGeometry(width() - kCancelWidth - kMargin / 2, 0, kCancelWidth, height());
}

} // namespace ui
