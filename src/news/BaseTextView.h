#pragma once

// A read-only rich text view whose edit menu offers paste, copy and select-all only, as the
// article body does (BaseWebView).
#include <QTextEdit>

class BaseTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit BaseTextView(QWidget *parent = nullptr);
    QStringList editMenuActions() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
