// The markup parser of RCLabel: extractTextStyle and stripURL.
#include "text/RCLabel.h"

#include "text/RichTextMarkup.h"

#include <atomic>

namespace {

// One UTF-16 unit, so a picture moves the positions of later text by exactly one.
const QChar kPicturePlaceholder(0x0008);

// Name and attributes of an opening element's text (without "<", ">" and a closing "/").
// Attribute values keep their quotes; a quoted value runs to its closing quote, blanks and "="
// included; blanks around "=" are allowed. Parts without "=" are dropped.
void readElement(QStringView e, QString *name, QMap<QString, QString> *attributes)
{
    qsizetype i = 0;
    const qsizetype n = e.size();
    while (i < n && !e.at(i).isSpace())
        ++i;
    *name = e.left(i).toString();
    // Each round reads one attribute. For "a href='x y' id=3" the name is "a", href becomes 'x y'
    // with its quotes and id becomes 3.
    while (i < n) {
        while (i < n && e.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        const qsizetype nameStart = i;
        while (i < n && !e.at(i).isSpace() && e.at(i) != QLatin1Char('='))
            ++i;
        const QString attribute = e.mid(nameStart, i - nameStart).toString();
        qsizetype j = i;
        while (j < n && e.at(j).isSpace())
            ++j;
        // Here i still stands right after the dropped part, so the next round starts with whatever
        // follows it.
        if (j >= n || e.at(j) != QLatin1Char('=')) {
            continue; // a part without "="
        }
        i = j + 1;
        while (i < n && e.at(i).isSpace())
            ++i;
        const qsizetype valueStart = i;
        if (i < n && (e.at(i) == QLatin1Char('\'') || e.at(i) == QLatin1Char('"'))) {
            const QChar quote = e.at(i);
            const qsizetype close = e.indexOf(quote, i + 1);
            // Without a closing quote the value takes the rest of the element.
            i = close < 0 ? n : close + 1;
        } else {
            while (i < n && !e.at(i).isSpace())
                ++i;
        }
        // Entities are undone only after the value's end is found, so an "&#39;" inside single
        // quotes can't end the value early. A repeated attribute name keeps its last value.
        attributes->insert(attribute, richtext::unescapeEntities(e.mid(valueStart, i - valueStart).toString()));
    }
}

// Shared by all parses, so picture keys stay distinct across labels as well as within one text.
std::atomic<quint64> g_pictureCounter{0};

} // namespace

QString RCLabel::stripURL(const QString &url)
{
    // Blanks, line ends, backslashes and quotes, in any mix.
    const QString &s = url;
    auto isEdge = [](QChar c) {
        return c.isSpace() || c == QLatin1Char('\\') || c == QLatin1Char('\'') || c == QLatin1Char('"');
    };
    qsizetype a = 0, b = s.size();
    while (a < b && isEdge(s.at(a)))
        ++a;
    // Stopping at a leaves an empty result when the text consists of edge characters only.
    while (b > a && isEdge(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

// Alternates between a run of text and the element after it, growing the plain text and the
// records together. "Hi <a href='x'>you</a>" gives the plain text "Hi you", a rawText record at 0
// and an "a" record at 3 covering "you", with linkIndexes holding 1.
RTLabelComponentsStructure RCLabel::extractTextStyle(const QString &markup)
{
    RTLabelComponentsStructure result;
    if (markup.isEmpty())
        return result;
    QString input = markup;
    // Done before any position is taken, so this kind of line end counts as one unit in every
    // record.
    input.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    const QStringView s(input);
    QString &plain = result.plainTextData;
    plain.reserve(input.size());
    QList<RTLabelComponent> &records = result.components;
    bool seenOpening = false;

    qsizetype i = 0;
    while (true) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
        // The split at "<" comes before unescaping, so a "&lt;" in the text turns into a visible
        // "<" and never opens an element.
        const QString run = richtext::unescapeEntities(s.mid(i, (lt < 0 ? s.size() : lt) - i).toString());
        // Blank leading text still reaches the plain text but gets no record. End elements don't
        // set seenOpening, so stray ones can split the leading text into several rawText records.
        if (!seenOpening && !run.trimmed().isEmpty()) {
            RTLabelComponent c = RTLabelComponent::componentWithString(run, QStringLiteral("rawText"), {});
            c.position = plain.size();
            c.isClosure = true;
            c.componentIndex = int(records.size());
            records << c;
        }
        plain += run;
        if (lt < 0)
            break;
        const qsizetype gt = s.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0)
            break; // an unfinished element: it and everything after it are dropped
        QStringView e = s.mid(lt + 1, gt - lt - 1).trimmed();
        i = gt + 1;
        // Both the end of a closing element's text and the start of an opening one's are measured
        // here, after the preceding run was added.
        const qsizetype q = plain.size();

        if (e.startsWith(QLatin1Char('/'))) {
            QStringView name = e.mid(1);
            for (qsizetype k = 0; k < name.size(); ++k) {
                if (name.at(k).isSpace()) {
                    name = name.left(k);
                    break;
                }
            }
            // Searching backwards picks the innermost open element of that name; other elements
            // stay open, so overlaps work: "<a><b>x</a>y</b>" gives "x" to a and "xy" to b. An end
            // element without a partner changes nothing.
            for (qsizetype k = records.size() - 1; k >= 0; --k) {
                RTLabelComponent &c = records[k];
                if (!c.isClosure && c.tagLabel == name) {
                    c.text = plain.mid(c.position, q - c.position);
                    c.isClosure = true;
                    break;
                }
            }
            continue;
        }

        seenOpening = true;
        bool closesItself = false;
        // The slash goes before the attributes are read, otherwise it would end up in an unquoted
        // last value.
        if (e.endsWith(QLatin1Char('/'))) {
            e.chop(1);
            closesItself = true;
        }
        QString name;
        QMap<QString, QString> attributes;
        readElement(e, &name, &attributes);
        RTLabelComponent c = RTLabelComponent::componentWithString(
            QString(), name.isEmpty() ? QStringLiteral("rawText") : name, attributes);
        c.position = q;
        c.isClosure = closesItself;
        if (name == QLatin1String("img")) {
            const QString src = stripURL(c.attributes.value(QStringLiteral("src")));
            c.attributes.insert(QStringLiteral("src"), src);
            // The number separates two pictures with the same src, since imageSizes is looked up
            // by this key.
            const QString key = src + QLatin1Char(',') + QString::number(++g_pictureCounter);
            c.attributes.insert(QStringLiteral("self_name_and_Address"), key);
            bool wOk = false, hOk = false;
            const double w = richtext::unquote(c.attributes.value(QStringLiteral("width"))).toDouble(&wOk);
            const double h = richtext::unquote(c.attributes.value(QStringLiteral("height"))).toDouble(&hOk);
            if (wOk && hOk && w > 0 && h > 0)
                result.imageSizes.insert(key, QSizeF(w, h));
            if (!c.attributes.contains(QStringLiteral("xPadding")))
                c.attributes.insert(QStringLiteral("xPadding"), QStringLiteral("320"));
            if (!c.attributes.contains(QStringLiteral("yPadding")))
                c.attributes.insert(QStringLiteral("yPadding"), QStringLiteral("320"));
            // Added after c.position was set, so the record points at the placeholder itself, and
            // a link still open around the picture covers it too.
            plain += kPicturePlaceholder;
            c.text = QString(kPicturePlaceholder);
            c.isClosure = true;
        }
        // Index and size agree only until the record is appended, so this and the two index lists
        // must be filled first.
        c.componentIndex = int(records.size());
        if (name == QLatin1String("a"))
            result.linkIndexes << records.size();
        else if (name == QLatin1String("img"))
            result.imgIndexes << records.size();
        records << c;
    }
    // Elements never ended cover everything to the end of the text. isClosure stays false, which
    // still tells them apart from ended ones.
    for (RTLabelComponent &c : records) {
        if (!c.isClosure)
            c.text = plain.mid(c.position);
    }
    return result;
}
