#pragma once

#include <QString>
#include <QVariant>

// One field of a request: a name sent as it is and a value that is percent-encoded when the pair is
// made, ready to be joined into a query text.
class BasicNameValuePair {
public:
    BasicNameValuePair() = default;
    // Same as setName(name, value).
    BasicNameValuePair(const QString &name, const QVariant &value);

    // A new pair. The value: a text as it is; a number in plain decimal notation with every digit
    // it needs and no more (5 -> "5", 1.5 -> "1.5", 0.1 -> "0.1"; true/false -> "1"/"0"); anything
    // else, null and a number that is not finite give the empty text. Then percent-encoded.
    static BasicNameValuePair setName(const QString &name, const QVariant &value);

    // The text's UTF-8 bytes, each one except the ASCII letters, digits and "-", "_", ".", "~"
    // written as "%" and two upper-case hexadecimal digits.
    static QString encodeToPercentEscapeString(const QString &text);
    // The text a value stands for before encoding (the rules of setName()).
    static QString valueText(const QVariant &value);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The encoded value.
    QString value() const { return m_value; }
    void setValue(const QString &encodedValue) { m_value = encodedValue; }

    bool operator==(const BasicNameValuePair &) const = default;

private:
    QString m_name;
    QString m_value;
};
