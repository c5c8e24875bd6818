/*
 * Builds a fixed-height table row of plain-text labels, one per column, and keeps the unshortened
 * text beside each label. The constructor fills the label list and the text list in step, so tag n
 * sits at index n - 1 of both. Columns are settled at construction; afterwards setLabelText
 * changes only the texts, which lets a row be reused.
 */
#include "stock/F10FactCell.h"

#include "platform/Palette.h"

#include <QFontMetrics>
#include <QLabel>

F10FactCell::F10FactCell(const QString &identifier, const QList<Column> &columns, QWidget *parent)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, identifier, parent)
{
    setBackgroundColor(ui::colors::f10Background);
    setSelectionStyle(SelectionStyle::None);
    resize(320, RowHeight);
    int tag = 0;
    for (const Column &c : columns) {
        ++tag;
        auto *label = new QLabel(contentView());
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("label%1").arg(tag));
        label->setProperty("tag", tag);
        label->setAlignment(c.alignment);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font = label->font();
        font.setPixelSize(13);
        label->setFont(font);
        QPalette pal = label->palette();
        // Inside a scroll area a label draws in the Text role: both roles carry the colour.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            pal.setColor(role, tag == 1 ? ui::colors::f10Title : ui::colors::f10Caption);
        label->setPalette(pal);
        label->setGeometry(c.x, 0, c.width, RowHeight);
        m_labels << label;
        m_texts << QString();
    }
}

F10FactCell::~F10FactCell() = default;

QLabel *F10FactCell::labelWithTag(int tag) const { return m_labels.value(tag - 1); }

void F10FactCell::setLabelText(int tag, const QString &text)
{
    // QList::value gives null for a tag outside the columns, such as 0. Past this check the tag
    // also fits m_texts, which has one entry per label.
    QLabel *label = labelWithTag(tag);
    if (!label)
        return;
    m_texts[tag - 1] = text;
    label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, label->width()));
}

QString F10FactCell::labelFullText(int tag) const { return m_texts.value(tag - 1); }
