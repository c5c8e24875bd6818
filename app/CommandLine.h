#pragma once

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

// What the program's command line asks for. It is read before the application object exists, so
// that --help, --version and a wrong option answer on a machine without a display too; Qt's own
// options (-platform offscreen, -style ...) are recognised and left to Qt.
//
//   QMXquillmarsh [--standin] [--first-frame-exit] [--open ClassName[?key=value&...]
//                 [--exit-when-shown] [--screenshot FILE.png]
//                 [--text-pictures FOLDER [--text-states]] [--press TEXT ...]] [QMXquillmarsh://link]
//   QMXquillmarsh --help | --version | --list-screens
//
// The desktop starts the program with a link to open; a positional argument that is no link (no
// scheme) and every link after the first are not used, and are named in ignored().
struct CommandLine {
    bool help = false;
    bool version = false;
    bool standin = false;
    bool firstFrameExit = false;
    bool listScreens = false;   // print the registered screens' class names, one a line, and exit
    // With --open: once the opened screen has appeared and the requests it sent are answered (at
    // most a few seconds), save the window as a PNG picture (when screenshot is set) and quit.
    bool exitWhenShown = false;
    QString screenshot;
    // With --open as exitWhenShown: the window's texts with their pictures (see ShownTexts.h) are
    // written into this folder before the program quits.
    QString textPictures;
    // With textPictures: each state key of the shown screen (a tab, a segment, a page key) is
    // pressed in turn and that state's texts written too (see ScreenStates.h).
    bool textStates = false;
    QString link;       // the first link among the arguments, empty without one
    // --open: the screen to push once the start screen has routed, and the key/value pairs (percent-
    // decoded, in order) put into the parameter cache under its class name first.
    QString openScreen;
    QList<QPair<QString, QString>> openParameters;
    // --press (with --open, in order): once the opened screen is shown, press what shows each text
    // in turn, waiting after each press until the screen it leads to is shown.
    QStringList press;
    QStringList ignored; // one line per argument left unused: the argument and why
    QString error;       // not empty: the command line is wrong (the program ends with status 2)

    // `arguments` as the program received them, the program itself first.
    static CommandLine parse(const QStringList &arguments);
    // The text --help prints.
    static QString usage();
};
