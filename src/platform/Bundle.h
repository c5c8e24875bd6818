#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace platform {

// The application's bundle: resources compiled in under ":/bundle" (pictures, sounds, seed
// databases). A resource is looked up in ":/bundle", then ":/bundle/images", then the other
// direct sub-folders of ":/bundle" in name order.
//
// Pictures are used from the GUI thread only (preload() decodes on threads of its own); path(),
// data() and exists() from any thread.
class Bundle {
public:
    static constexpr int kDefaultPlaceholderSide = 44;

    // The picture named `name` (as the code names it: without extension, or with one). Tries, in
    // this order, name, name.png, name@2x.png and name.jpg, and for a name with its extension
    // ("a.png") also the high-resolution file ("a@2x.png"). A picture whose file name ends in
    // "@2x" gets a device pixel ratio of 2, so it is drawn at half its pixel size.
    // Without such a picture: a neutral placeholder of `requested` size (44 x 44 when empty).
    // Results are cached by name and size.
    static QPixmap image(const QString &name, QSize requested = {});
    // Starts looking up and decoding the named pictures on a thread of their own, in the order
    // given, so that the screens of the start find them decoded (or wait only for the rest of
    // their decoding) instead of decoding them before the window's first frame. image() takes
    // the result; a name without a picture is left to image().
    static void preload(const QStringList &names);
    // Whether image() finds a real picture for `name`.
    static bool hasImage(const QString &name);
    // The resource path of the picture image() would load, or empty.
    static QString imagePath(const QString &name);

    // The placeholder image() answers for a missing picture: light grey with a thin border.
    static QPixmap placeholder(QSize size = {});

    // The resource path of `name` with the extension `type` ("mp3", "sqlite3"; empty when `name`
    // is complete), or an empty text when the bundle has no such file.
    static QString path(const QString &name, const QString &type = {});
    // The bytes of that file; empty when it is missing.
    static QByteArray data(const QString &name, const QString &type = {});
    static bool exists(const QString &name, const QString &type = {});

    // The folders searched, in order.
    static QStringList searchFolders();

    // Forgets the cached pictures and folders (tests; after registering more resources).
    static void clearCache();
};

} // namespace platform
