#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace ui {

// What a search bar tells its screen. Every member is optional.
struct SearchBarDelegate {
    // The keyboard's search key (its own key, 搜索, or the desktop's Return) was pressed in the field.
    std::function<void(class SearchBar *)> searchButtonClicked;
    // The cancel button was pressed.
    std::function<void(class SearchBar *)> cancelButtonClicked;
};

// The phone's search bar: a rounded text field with a magnifier and a cancel button beside it.
// The search key and the cancel button go to the delegate; neither changes the text or the
// keyboard by itself (the screen decides). A tap on the field raises the phone keyboard
// (SoftKeyboard), whose own key reads 搜索.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit SearchBar(QWidget *parent = nullptr);

    void setDelegate(SearchBarDelegate delegate) { m_delegate = std::move(delegate); }
    QString text() const;
    void setText(const QString &text);
    void setPlaceholder(const QString &placeholder);
    // The text field and the cancel button (tests drive them).
    QLineEdit *textField() const { return m_field; }
    QPushButton *cancelButton() const { return m_cancel; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    void searchButtonClicked();
    void cancelButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SearchBarDelegate m_delegate;
    QLineEdit *m_field = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ui
