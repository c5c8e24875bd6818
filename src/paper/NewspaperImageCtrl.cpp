#include "paper/NewspaperImageCtrl.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "toolkit/QMXImageAndDownFile.h"

#include <QLabel>
#include <QPushButton>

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
    m_name->setFont(ui::systemFont(12));
    m_name->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:3px;}")
                              .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::toastBackground)));

    m_mark = new QLabel(MarkText, this);
    ui::setTag(m_mark, MarkTag);
    m_mark->setGeometry(Width - 24, 2, 22, 16);
    m_mark->setAlignment(Qt::AlignCenter);
    m_mark->setFont(ui::systemFont(11, true));
    m_mark->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:8px;}")
                              .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::destructive)));
    m_mark->hide();

    m_button = new QPushButton(this);
    ui::setTag(m_button, ButtonTag);
    m_button->setGeometry(0, 0, Width, Height);
    m_button->setFlat(true);
    m_button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"
                                           "QPushButton:pressed{background:%1;}")
                                .arg(ui::colors::css(ui::colors::pressedOverlay)));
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
