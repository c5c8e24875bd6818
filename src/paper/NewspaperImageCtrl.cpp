#include "paper/NewspaperImageCtrl.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The cover's button: transparent, darkened while pressed. Painted by hand rather than through a
// style sheet, so that a shelf of many covers is built within a frame.
class CoverButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!isDown())
            return;
        QPainter p(this);
        p.fillRect(rect(), ui::colors::pressedOverlay);
    }
};

// The new-content mark: a red badge with its character, drawn once and shared by every cover.
QPixmap markPicture(const QFont &font)
{
    static QPixmap picture;
    if (!picture.isNull())
        return picture;
    const QSize size(22, 16);
    const qreal ratio = 2;
    picture = QPixmap(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::colors::destructive);
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), 8, 8);
    p.setPen(ui::colors::white);
    p.setFont(font);
    p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, NewspaperImageCtrl::MarkText);
    return picture;
}

} // namespace

NewspaperImageCtrl::NewspaperImageCtrl(QWidget *parent) : QWidget(parent)
{
    resize(Width, Height);
    m_picture = new QMXImageAndDownFile(QRect(0, 0, Width, CoverHeight), this);
    ui::setTag(m_picture, PictureTag);

    // White on a dark band: the name stays readable on the wooden wall whatever its grain.
    m_name = new QLabel(this);
    ui::setTag(m_name, NameTag);
    m_name->setGeometry(0, CoverHeight + 2, Width, Height - CoverHeight - 2);
    m_name->setAlignment(Qt::AlignCenter);
    // A paper's name is the owner's text: shown as typed, never read as markup.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(ui::systemFont(12));
    m_name->setAutoFillBackground(true);
    QPalette band = m_name->palette();
    band.setColor(QPalette::Window, ui::colors::titleBarDark);
    band.setColor(QPalette::WindowText, ui::colors::white);
    m_name->setPalette(band);
    // On the shelf's scrolling page a label would take the page's roles (Base and Text: the wall's
    // brown and black) rather than the band's.
    m_name->setBackgroundRole(QPalette::Window);
    m_name->setForegroundRole(QPalette::WindowText);

    // The mark's text is its accessible name; what is drawn is the shared picture.
    m_mark = new QLabel(this);
    ui::setTag(m_mark, MarkTag);
    m_mark->setGeometry(Width - 24, 2, 22, 16);
    m_mark->setPixmap(markPicture(ui::systemFont(11, true)));
    m_mark->setAccessibleName(MarkText);
    m_mark->hide();

    m_button = new CoverButton(this);
    ui::setTag(m_button, ButtonTag);
    m_button->setGeometry(0, 0, Width, Height);
    m_button->raise();
}

void NewspaperImageCtrl::showPaper(const SubscribedNPListItem &paper)
{
    m_picture->showImageViewWithURL(paper.headurl, false);
    // The full name stays available to the eye through the elision and to tests through the text.
    m_name->setText(m_name->fontMetrics().elidedText(paper.paperName, Qt::ElideRight, Width - 6));
    m_name->setToolTip(paper.paperName);
    setMarked(paper.isUpdate);
}

void NewspaperImageCtrl::setMarked(bool marked)
{
    m_mark->setVisible(marked);
    m_mark->raise();
    m_button->raise();
}
