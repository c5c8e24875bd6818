/*
 * Switches one label between two texts: show() puts in the words it is given, and a field text
 * that passes RAJudgement::isSecurityCode() brings the rest text back.
 */
#include "account/SentCodeNote.h"

#include "account/RAJudgement.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QLineEdit>

// The label is also the parent, so the note is deleted with it and needs no other owner.
SentCodeNote::SentCodeNote(QLabel *label, QLineEdit *codeField, const QString &restText)
    : QObject(label), m_label(label), m_restText(restText)
{
    // With the note as context, the connection ends when the note goes, even if the field lives
    // on.
    connect(codeField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (RAJudgement::isSecurityCode(text))
            rest();
    });
    rest();
}

SentCodeNote *SentCodeNote::create(QWidget *parent, const QRect &geometry, QLineEdit *codeField)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("sentCodeNote"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setGeometry(geometry);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(ui::colors::css(ui::colors::textSecondaryOnDark)));
    return new SentCodeNote(label, codeField, QString());
}

void SentCodeNote::show(const QString &words)
{
    if (!m_label || words.isEmpty())
        return;
    m_label->setText(words);
    m_label->setVisible(true);
}

void SentCodeNote::rest()
{
    if (!m_label)
        return;
    m_label->setText(m_restText);
    m_label->setVisible(!m_restText.isEmpty());
}
