#pragma once

// The words a code request was answered with, kept readable on the screen until the code has been
// typed. The toast that shows them is gone after a moment, while the code button stays locked for
// a minute: without the note, a code that comes only in those words (the demo stand-in names it
// there, as no SMS goes out) could not be read again.
//
// The note is a label of the screen: it shows the words from show() until the code field holds a
// whole code, then its rest text again (a note without rest text is hidden meanwhile).
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

class SentCodeNote : public QObject {
    Q_OBJECT
public:
    // A note in an existing label, which shows `restText` when there are no words to show.
    SentCodeNote(QLabel *label, QLineEdit *codeField, const QString &restText);
    // A note of its own on `parent` at `geometry`, hidden until there are words to show.
    static SentCodeNote *create(QWidget *parent, const QRect &geometry, QLineEdit *codeField);

    // Shows the words of a sent code (nothing for empty words).
    void show(const QString &words);

    QLabel *label() const { return m_label; }

private:
    void rest();

    QPointer<QLabel> m_label;
    QString m_restText;
};
