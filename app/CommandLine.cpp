/*
 * Turns the argument list into a CommandLine value and supplies the text for --help. One
 * QCommandLineParser knows both the program's options and Qt's; the results are copied into
 * fields, the combinations are checked, then the --open value is split and the remaining arguments
 * become the link or a line in ignored. The first error ends parsing, so fields filled further
 * down keep their defaults and a caller has to look at error first. Nothing here needs an
 * application object, as the arguments are passed in.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Qt's own options: QApplication takes them (with their values) off the command line itself.
const char *const kQtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                           "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                           "display", "geometry", "name", "title", "icon", "style",
                                           "stylesheet", "qmljsdebugger"};
// These take no value. In the list above, "-reverse" would swallow the argument after it, and a
// link standing there would be lost.
const char *const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

bool looksLikeLink(const QString &argument)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(argument).hasMatch();
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    QCommandLineParser parser;
    // Qt's options have one dash ("-platform"); ours are read with one or two.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Help and version are ordinary options here: parsing only records them, and printing and
    // exiting are left to the caller.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption standin(QStringLiteral("standin"));
    const QCommandLineOption firstFrame(QStringLiteral("first-frame-exit"));
    // The third argument, the value's name, is what makes an option demand a value; without it
    // --open would be a mere flag. Descriptions stay empty because usage() is written by hand.
    const QCommandLineOption open(QStringLiteral("open"), QString(), QStringLiteral("screen"));
    const QCommandLineOption listScreens(QStringLiteral("list-screens"));
    const QCommandLineOption exitWhenShown(QStringLiteral("exit-when-shown"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QString(), QStringLiteral("file"));
    const QCommandLineOption textPictures(QStringLiteral("text-pictures"), QString(), QStringLiteral("folder"));
    const QCommandLineOption press(QStringLiteral("press"), QString(), QStringLiteral("text"));
    const QCommandLineOption textStates(QStringLiteral("text-states"));
    parser.addOptions({help, version, standin, firstFrame, open, listScreens, exitWhenShown, screenshot, textPictures, press,
                       textStates});
    // Registered so that parse() does not reject them as unknown and so that their values are
    // consumed with them: the "offscreen" of "-platform offscreen" would otherwise end up among
    // the positional arguments. What they hold is not read here.
    for (const char *name : kQtOptionsWithValue)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char *name : kQtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    // parse() returns false on an unknown option or a missing value, where process() would print
    // the message and end the program itself.
    if (!parser.parse(arguments)) {
        line.error = parser.errorText();
        return line;
    }
    line.help = parser.isSet(help);
    line.version = parser.isSet(version);
    line.standin = parser.isSet(standin);
    line.firstFrameExit = parser.isSet(firstFrame);
    line.listScreens = parser.isSet(listScreens);
    // value() is empty for an option that was not given, so an empty string means "not asked for"
    // in the checks below. Of a repeated option it returns the last value.
    line.screenshot = parser.value(screenshot);
    line.textPictures = parser.value(textPictures);
    // Either kind of output implies quitting afterwards, so the check for --open below needs to
    // test only this flag and press.
    line.exitWhenShown = parser.isSet(exitWhenShown) || !line.screenshot.isEmpty() || !line.textPictures.isEmpty();
    // values() keeps every occurrence in order: "--press A --press B" gives A, then B.
    line.press = parser.values(press);
    line.textStates = parser.isSet(textStates);
    // "--text-states" alone stops here. With a folder it passes, but the folder has set
    // exitWhenShown, so the next check still demands --open.
    if (line.textStates && line.textPictures.isEmpty()) {
        line.error = QStringLiteral("--text-states goes with --text-pictures FOLDER");
        return line;
    }
    // Asks the parser, because openScreen is not filled in yet.
    if ((line.exitWhenShown || !line.press.isEmpty()) && !parser.isSet(open)) {
        line.error = QStringLiteral("--exit-when-shown, --screenshot, --text-pictures and --press go with --open ClassName");
        return line;
    }
    if (parser.isSet(open)) {
        const QString value = parser.value(open);
        const qsizetype question = value.indexOf(QLatin1Char('?'));
        // Without a "?" the index is -1, and left(-1) returns the whole value. "Quote?code=1"
        // gives "Quote"; "?code=1" gives an empty name, which is refused next.
        line.openScreen = value.left(question);
        if (line.openScreen.isEmpty()) {
            line.error = QStringLiteral("--open needs a screen's class name: --open ClassName[?key=value&...]");
            return line;
        }
        if (question >= 0) {
            // Split before decoding, so that an encoded "%26" or "%3D" stays part of its key or
            // value. Empty parts are dropped: "a=1&&b=2" gives two pairs.
            for (const QString &pair : value.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
                const qsizetype eq = pair.indexOf(QLatin1Char('='));
                const auto decode = [](const QString &text) {
                    // The plus signs must become spaces before percent-decoding, or an encoded
                    // plus would turn into a space too: "a+b%2Bc" becomes "a b+c".
                    return QUrl::fromPercentEncoding(QString(text).replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
                };
                // Only the first "=" separates, so "k=a=b" gives "k" and "a=b". Without one,
                // left(-1) takes the whole part as the key; the value needs its own test, since
                // mid(0) would repeat the key. Repeated keys are all kept.
                line.openParameters.append({decode(pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1))});
            }
        }
    }
    // Leftovers are not errors. For "x a:1 b:2", "a:1" becomes the link, while "x" and "b:2" each
    // get a line in ignored.
    for (const QString &argument : parser.positionalArguments()) {
        if (!looksLikeLink(argument))
            line.ignored.append(QStringLiteral("argument \"%1\" ignored: not a link (QMXquillmarsh://...)").arg(argument));
        else if (!line.link.isEmpty())
            line.ignored.append(QStringLiteral("link \"%1\" ignored: one link is opened per start").arg(argument));
        else
            line.link = argument;
    }
    return line;
}

// Nothing is generated from the parser, so an option added or changed in parse() has to be edited
// here too.
QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: QMXquillmarsh [options] [QMXquillmarsh://link]\n"
        "\n"
        "A phone-sized client for the Shanghai and Shenzhen stock markets: quotes, charts, a watch\n"
        "list, friends and chat. One instance runs per user: a second start hands its link to the\n"
        "running program (or brings its window to the front) and ends.\n"
        "\n"
        "Options:\n"
        "  -h, --help            print this text and exit\n"
        "  -v, --version         print the version and exit\n"
        "  --standin             start the stand-in servers (with a simulated market) inside the\n"
        "                        program on free ports and use them instead of the configured servers\n"
        "  --first-frame-exit    print the time until the window's first frame and quit; such a run\n"
        "                        stands alone, beside a running instance\n"
        "  --open ClassName[?key=value&...]\n"
        "                        once the start screen has routed, open the screen registered under\n"
        "                        that class name, with the key/value pairs (percent-encoded) in the\n"
        "                        parameter cache under the class name; an unknown name ends the\n"
        "                        program with status 2\n"
        "  --exit-when-shown     with --open: quit once the opened screen has appeared and the\n"
        "                        requests it sent are answered (at most 3 s after it appeared,\n"
        "                        30 s while a request or a progress display is still up)\n"
        "  --screenshot FILE     the same, saving the window as a PNG picture first\n"
        "  --text-pictures FOLDER\n"
        "                        the same, writing every text the window shows into FOLDER first:\n"
        "                        texts.json (each label, button and field text with its place) and\n"
        "                        two pictures of each text's place, as shown and without the text;\n"
        "                        then turn each page of a paged view with a swipe and write each\n"
        "                        page's texts and reach.json into FOLDER/state-N\n"
        "  --text-states         with --text-pictures: then press each tab, segment and page key of\n"
        "                        the shown screen in turn, as a finger would, and write the texts of\n"
        "                        the state it leads to into FOLDER/state-N the same way, with\n"
        "                        FOLDER/state-N/pressed.txt naming the key; then open each menu,\n"
        "                        input panel and field's keyboard, write its texts the same way,\n"
        "                        close it as a user does and list in FOLDER/opened.txt what was\n"
        "                        wrong with it open or closed, before the pages\n"
        "  --press TEXT          with --open: once the opened screen is shown, press what shows TEXT\n"
        "                        (a key, a row) as a finger would and wait until the screen it leads\n"
        "                        to is shown; again for each --press, in order. Then print\n"
        "                        \"shown: ClassName\" of the screen in front; a greyed key is waited\n"
        "                        for; nothing in sight showing the text within 20 s ends the\n"
        "                        program with status 3\n"
        "  --list-screens        print the class names --open accepts, one a line, and exit\n"
        "\n"
        "Arguments:\n"
        "  QMXquillmarsh://link  a link to open, as the desktop passes it\n"
        "\n"
        "Qt's own options (-platform offscreen, -style ...) are accepted. The window size (QMX_SCREEN)\n"
        "and the servers (servers.ini, QMX_HOST_A ... QMX_HOST_H and the other QMX_ variables) are\n"
        "described in README.md.\n");
}
