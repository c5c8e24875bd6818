#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>

// One element of label markup as the parser found it: its name, its attributes (quotes kept) and
// the stretch of plain text it covers.
struct RTLabelComponent {
    QString text;     // the covered plain text; a picture's one placeholder character
    QString tagLabel; // the name as written, or "rawText" (leading text, empty names)
    QMap<QString, QString> attributes;
    qsizetype position = 0; // where the covered text starts in the plain text (UTF-16 units)
    int componentIndex = 0; // index in RTLabelComponentsStructure::components
    bool isClosure = false; // ended, closed itself, a picture or leading text

    static RTLabelComponent componentWithString(const QString &text, const QString &tag,
                                                const QMap<QString, QString> &attributes)
    {
        RTLabelComponent c;
        c.text = text;
        c.tagLabel = tag;
        c.attributes = attributes;
        return c;
    }
    static RTLabelComponent componentWithTag(const QString &tag, qsizetype position,
                                             const QMap<QString, QString> &attributes)
    {
        RTLabelComponent c;
        c.tagLabel = tag;
        c.position = position;
        c.attributes = attributes;
        return c;
    }
};

// The parse of one markup text: the text to draw and one record per element, in the order in which
// the elements open. A value: one result may be shown by any number of labels.
struct RTLabelComponentsStructure {
    // The markup taken out, U+0008 where a picture stands, entities undone.
    QString plainTextData;
    QList<RTLabelComponent> components;
    // Indexes into components of the `a` and `img` records, in order.
    QList<qsizetype> linkIndexes;
    QList<qsizetype> imgIndexes;
    // Picture sizes given by "width" and "height", by picture key ("self_name_and_Address").
    QHash<QString, QSizeF> imageSizes;

    QList<RTLabelComponent> linkComponents() const { return pick(linkIndexes); }
    QList<RTLabelComponent> imgComponents() const { return pick(imgIndexes); }

private:
    QList<RTLabelComponent> pick(const QList<qsizetype> &indexes) const
    {
        QList<RTLabelComponent> out;
        out.reserve(indexes.size());
        for (qsizetype i : indexes)
            out << components.at(i);
        return out;
    }
};
