// Draws the bundle's pictures into the folder given as the first argument, from the face list
// given as the second (data/faces.csv):
//   QMXNewFace.plist            the face table: "[name]" in lower case -> face code as text
//   faces/QMXFace_<code>@2x.png one picture per face, 72 x 68 pixels
//   faces/QMXFace_7299@2x.png   the face picker's delete key
//   voice/*@2x.png              the voice views' pictures (VoicePainter)
//   sina_face.plist             the share composers' face list: "1" ... "N" -> the face's text, from
//                               the third argument (data/sina_faces.csv)
//   sinaface/<nnn>@2x.png       one picture per face of that list, its number in three digits or more
//   sinaface/sina_face_glass@2x.png  the face panels' magnifier
// A face list that cannot be read, a name the face pattern of the labels would not find, a name
// or code used twice, or a drawing the painter does not know stops the build.
#include "FacePainter.h"
#include "VoicePainter.h"
#include "PaintPainter.h"
#include "NewsPainter.h"
#include "CommunityPainter.h"

#include "core/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QVariantMap>

#include <cstdio>

namespace {

int fail(const QString &what)
{
    std::fprintf(stderr, "make_bundle_pictures: %s\n", qPrintable(what));
    return 1;
}

} // namespace

// The share composers' face list: numbers from 1 without gaps, each with its bracketed text.
int writeSinaFaces(const QDir &out, const QString &path)
{
    QFile list(path);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(path));
    if (!QDir().mkpath(out.filePath(QStringLiteral("sinaface"))))
        return fail(QStringLiteral("cannot create %1").arg(out.filePath(QStringLiteral("sinaface"))));
    static const QRegularExpression textPattern(QStringLiteral("^\\[[^\\[\\],]+\\]$"));
    QVariantMap table;
    QTextStream in(&list);
    in.setEncoding(QStringConverter::Utf8);
    int lineNo = 0;
    bool header = true;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList cols = line.split(QLatin1Char(','));
        const QString where = QStringLiteral("%1:%2: ").arg(path).arg(lineNo);
        bool ok = false;
        const int number = cols.value(0).toInt(&ok);
        if (cols.size() != 3 || !ok)
            return fail(where + QStringLiteral("expected number,text,drawing"));
        if (number != table.size() + 1)
            return fail(where + QStringLiteral("the numbers must run 1, 2, 3 ... without gaps"));
        if (!textPattern.match(cols.at(1)).hasMatch())
            return fail(where + QStringLiteral("the text \"%1\" is not one bracketed name").arg(cols.at(1)));
        QString error;
        const QImage picture = FacePainter::draw(cols.at(2), &error);
        if (picture.isNull())
            return fail(where + error);
        const QString file = out.filePath(QStringLiteral("sinaface/%1@2x.png").arg(number, 3, 10, QLatin1Char('0')));
        if (!picture.save(file, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(file));
        table.insert(QString::number(number), cols.at(1));
    }
    if (table.isEmpty())
        return fail(QStringLiteral("%1: no faces").arg(path));
    const QString glass = out.filePath(QStringLiteral("sinaface/sina_face_glass@2x.png"));
    if (!FacePainter::magnifier().save(glass, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(glass));
    if (!PropertyList::writeFile(out.filePath(QStringLiteral("sina_face.plist")), table))
        return fail(QStringLiteral("cannot write the share face list"));
    return 0;
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fail(QStringLiteral("usage: make_bundle_pictures <output folder> <faces csv> <share faces csv>")) + 1;

    QFile list(args.at(2));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(args.at(2)));
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.filePath(QStringLiteral("faces"))))
        return fail(QStringLiteral("cannot create %1").arg(out.filePath(QStringLiteral("faces"))));

    // Names as the labels find them: letters, digits and the common CJK ideographs.
    static const QRegularExpression namePattern(QStringLiteral("^[a-z0-9\\x{4e00}-\\x{9fa5}]+$"));
    QVariantMap table;
    QSet<int> codes;
    QTextStream in(&list);
    in.setEncoding(QStringConverter::Utf8);
    int lineNo = 0;
    bool header = true;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (header) { // the column names
            header = false;
            continue;
        }
        const QStringList cols = line.split(QLatin1Char(','));
        bool ok = false;
        const int code = cols.value(0).toInt(&ok);
        const QString where = QStringLiteral("%1:%2: ").arg(args.at(2)).arg(lineNo);
        if (cols.size() != 3 || !ok || code <= 0 || code == 7299)
            return fail(where + QStringLiteral("expected code,name,drawing"));
        const QString name = cols.at(1);
        if (!namePattern.match(name).hasMatch())
            return fail(where + QStringLiteral("the name \"%1\" is not letters in lower case, digits or Chinese").arg(name));
        const QString key = QLatin1Char('[') + name + QLatin1Char(']');
        if (table.contains(key) || codes.contains(code))
            return fail(where + QStringLiteral("the name or code is used twice"));
        QString error;
        const QImage picture = FacePainter::draw(cols.at(2), &error);
        if (picture.isNull())
            return fail(where + error);
        const QString file = out.filePath(QStringLiteral("faces/QMXFace_%1@2x.png").arg(code));
        if (!picture.save(file, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(file));
        table.insert(key, QString::number(code));
        codes.insert(code);
    }
    if (table.isEmpty())
        return fail(QStringLiteral("%1: no faces").arg(args.at(2)));
    const QString deleteFile = out.filePath(QStringLiteral("faces/QMXFace_7299@2x.png"));
    if (!FacePainter::deleteKey().save(deleteFile, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(deleteFile));
    // The voice views' pictures.
    if (!QDir().mkpath(out.filePath(QStringLiteral("voice"))))
        return fail(QStringLiteral("cannot create %1").arg(out.filePath(QStringLiteral("voice"))));
    for (const auto &[name, picture] : VoicePainter::all()) {
        const QString file = out.filePath(QStringLiteral("voice/") + name);
        if (!picture.save(file, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(file));
    }
    // The picture editor's stamps, bubbles and icons.
    if (!QDir().mkpath(out.filePath(QStringLiteral("paint"))))
        return fail(QStringLiteral("cannot create %1").arg(out.filePath(QStringLiteral("paint"))));
    for (const auto &[name, picture] : PaintPainter::all()) {
        const QString file = out.filePath(QStringLiteral("paint/") + name);
        if (!picture.save(file, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(file));
    }
    // Hot-spot news: the list's and the article body's stand-in pictures.
    if (!QDir().mkpath(out.filePath(QStringLiteral("news"))))
        return fail(QStringLiteral("cannot create %1").arg(out.filePath(QStringLiteral("news"))));
    for (const auto &[name, picture] : NewsPainter::all()) {
        const QString file = out.filePath(QStringLiteral("news/") + name);
        if (!picture.save(file, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(file));
    }
    // The community board's tab, row and badge pictures.
    if (!QDir().mkpath(out.filePath(QStringLiteral("community"))))
        return fail(QStringLiteral("cannot create %1").arg(out.filePath(QStringLiteral("community"))));
    for (const auto &[name, picture] : CommunityPainter::all()) {
        const QString file = out.filePath(QStringLiteral("community/") + name);
        if (!picture.save(file, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(file));
    }
    if (!PropertyList::writeFile(out.filePath(QStringLiteral("QMXNewFace.plist")), table))
        return fail(QStringLiteral("cannot write the face table"));
    return writeSinaFaces(out, args.at(3));
}
