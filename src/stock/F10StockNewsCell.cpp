/*
 * Lays out a table row with a headline and, below it, a line of one or two small labels. m_texts
 * holds the full texts, while the labels hold versions cut to their current width. A change of the
 * row's size or of the second label's visibility leads to layoutLabels(), which moves the labels
 * and has setLabelText() cut the full text afresh.
 */
#include "stock/F10StockNewsCell.h"

#include "platform/Palette.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

QLabel *makeLabel(QWidget *parent, int pointSize, const QColor &color, int tag)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("tag", tag);
    label->setObjectName(QStringLiteral("label%1").arg(tag));
    QFont font = label->font();
    font.setPixelSize(pointSize);
    label->setFont(font);
    QPalette pal = label->palette();
    // Inside a scroll area a label draws in the Text role: both roles carry the colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        pal.setColor(role, color);
    label->setPalette(pal);
    // Presses pass through to the widget below, so a tap on the text counts as a tap on the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

F10StockNewsCell::F10StockNewsCell(QWidget *parent)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, identifier(), parent)
{
    setBackgroundColor(ui::colors::f10Background);
    QWidget *content = contentView();
    m_labels[0] = makeLabel(content, 15, ui::colors::f10Title, 1);
    m_labels[1] = makeLabel(content, 12, ui::colors::f10Caption, 2);
    m_labels[2] = makeLabel(content, 12, ui::colors::f10Caption, 3);
    m_labels[1]->hide();
    resize(320, RowHeight);
    // Qt holds back the resize event of a widget that is not visible yet, so the labels are placed
    // directly.
    layoutLabels();
}

F10StockNewsCell::~F10StockNewsCell() = default;

QLabel *F10StockNewsCell::labelWithTag(int tag) const
{
    return tag >= 1 && tag <= 3 ? m_labels[tag - 1] : nullptr;
}

void F10StockNewsCell::setSecondLabelShown(bool shown)
{
    if (m_secondShown == shown)
        return;
    m_secondShown = shown;
    m_labels[1]->setVisible(shown);
    layoutLabels();
}

void F10StockNewsCell::setLabelText(int tag, const QString &text)
{
    QLabel *label = labelWithTag(tag);
    if (!label)
        return;
    // The whole text is kept because layoutLabels() cuts from this copy: words lost to a narrow
    // width come back when the label widens.
    m_texts[tag - 1] = text;
    const QFontMetrics metrics(label->font());
    label->setText(metrics.elidedText(text, Qt::ElideRight, label->width()));
    label->setToolTip(label->text() == text ? QString() : text);
}

QString F10StockNewsCell::labelFullText(int tag) const
{
    return tag >= 1 && tag <= 3 ? m_texts[tag - 1] : QString();
}

void F10StockNewsCell::resizeEvent(QResizeEvent *event)
{
    ui::TableViewCell::resizeEvent(event);
    layoutLabels();
}

void F10StockNewsCell::layoutLabels()
{
    // A content view without a width yet is replaced by the cell's own width; the floor of 100
    // keeps `inner` at 76 or more.
    const int w = qMax(100, contentView()->width() > 0 ? contentView()->width() : width());
    const int inner = w - 2 * 12;
    const QRect title(12, 8, inner, 22);
    QRect second, third;
    if (m_secondShown) {
        second = QRect(12, 34, inner / 2, 18);
        // The right half takes the odd pixel: w = 321 gives inner = 297, halves of 148 and 149,
        // and a right edge at 309.
        third = QRect(12 + inner / 2, 34, inner - inner / 2, 18);
    } else {
        third = QRect(12, 34, inner, 18);
    }
    const QRect frames[3] = {title, second, third};
    for (int i = 0; i < 3; ++i) {
        // While hidden, label 2 has an empty frame. Showing it changes the frame, so text set
        // while it had no width is cut again to the real one.
        if (m_labels[i]->geometry() == frames[i])
            continue;
        m_labels[i]->setGeometry(frames[i]);
        if (!m_texts[i].isEmpty())
            setLabelText(i + 1, m_texts[i]);
    }
    m_labels[2]->setAlignment(m_secondShown ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
}
