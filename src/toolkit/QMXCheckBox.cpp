#include "toolkit/QMXCheckBox.h"

#include "platform/Bundle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

QMXCheckBox::QMXCheckBox(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    const QSize iconSize(IconSide, IconSide);
    m_checkedImg = platform::Bundle::image(QStringLiteral("blue_check"), iconSize);
    m_uncheckedImg = platform::Bundle::image(QStringLiteral("blue_uncheck"), iconSize);

    m_checkboxIcon = new QLabel(this);
    m_checkboxIcon->setGeometry(0, 0, IconSide, IconSide);
    m_checkboxIcon->setScaledContents(true);
    m_checkboxIcon->setPixmap(m_uncheckedImg);
    // Touches on the picture or the caption are touches on the box.
    m_checkboxIcon->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_textLabel = new QLabel(this);
    m_textLabel->setGeometry(frame.height(), 3, frame.width() - frame.height(), 21);
    QFont font = m_textLabel->font();
    font.setPixelSize(14);
    m_textLabel->setFont(font);
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QMXCheckBox::~QMXCheckBox() = default;

void QMXCheckBox::mousePressEvent(QMouseEvent *event)
{
    m_bChecked = !m_bChecked;
    m_checkboxIcon->setPixmap(m_bChecked ? m_checkedImg : m_uncheckedImg);
    const QPointer<QMXCheckBox> self(this);
    if (m_delegate)
        m_delegate->checkBoxControlClicked(this);
    // The press goes on to whatever would have had it without the box (unless the owner dropped
    // the box on hearing of the change).
    if (self)
        QWidget::mousePressEvent(event);
}
