#pragma once

#include "toolkit/BaseToolBar.h"

#include <QPointer>

class QWidget;

// The screen whose numbered text fields the toolbar walks through. Both notices have empty
// defaults, so a screen answers only what it needs.
class TextFieldToolBarDelegate {
public:
    virtual ~TextFieldToolBarDelegate() = default;
    // The view holding the fields tagged 1 to the field count; a screen is its own view.
    virtual QWidget *textFieldsView() { return dynamic_cast<QWidget *>(this); }
    // The field with this tag is about to become active: rearrange the content for it.
    virtual void TFAnimateView(quint64 /*tag*/) {}
    virtual void TFDonePressed() {}
};

// The keyboard toolbar of the form screens: "上一项" and "下一项" move the keyboard between the
// text fields tagged 1 to fieldCount, "完成" tells the screen it is done.
class TextFieldToolBar : public BaseToolBar {
    Q_OBJECT
public:
    TextFieldToolBar(TextFieldToolBarDelegate *delegate, quint64 numOfTextField, QWidget *parent = nullptr);
    ~TextFieldToolBar() override;

    void previousField();
    void nextField();
    void doneField();
    // "上一项" is enabled unless the tag is 1, "下一项" unless it is the last field's.
    void checkBarButton(qint64 tag);
    // The field among the tags 1 to fieldCount that has the keyboard, or null.
    QWidget *getFirstResponder() const;

    quint64 fieldCount() const { return m_fieldCount; }
    TextFieldToolBarDelegate *tfDelegate() const { return m_tfDelegate; }
    // Not owned.
    void setTfDelegate(TextFieldToolBarDelegate *delegate) { m_tfDelegate = delegate; }

    QAction *previousItem() const;
    QAction *nextItem() const;
    QAction *doneItem() const;

private:
    void moveTo(qint64 tag);

    quint64 m_fieldCount = 0;
    TextFieldToolBarDelegate *m_tfDelegate = nullptr;
};
