#pragma once

#include <QString>
#include <QStringList>

// The program server's loose notation for a post's content and a vote's options: unquoted keys,
// values in single quotes. Inside a value a backslash is written "\\", a single quote "\'" and a
// line end "\n" (a carriage return "\r"), so that no text can end its value early or add keys; a
// value without them is written byte for byte.
//
//     LooseNotation::pictureItem("1712_10001.jpg")  // {cType:2,content:'1712_10001.jpg',isFile:1}
//     LooseNotation::list({LooseNotation::pictureItem(name)})  // [{cType:2,...}]
//     LooseNotation::voteOptions({"涨", "跌"})  // [{content:'涨'},{content:'跌'}]
namespace LooseNotation {

QString escaped(const QString &value);
// A value read back: the escapes above undone (the stand-in reads them so).
QString unescaped(const QString &value);

QString pictureItem(const QString &fileName);
// "[a,b,...]"
QString list(const QStringList &items);
QString voteOptions(const QStringList &options);

} // namespace LooseNotation
