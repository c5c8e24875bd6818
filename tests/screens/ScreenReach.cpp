/*
 * Turns the reach.json a run left in a folder into a verdict on whether the controls it lists may
 * lie out of the window. readReach sorts each listed control into one of three outcomes: passed
 * over as kept out, counted as allowed, or written up as a fault line. expectEveryControlInReach
 * feeds that report to the test's expectations. The caller's set of kept-out paths links the two
 * phones: the taller phone's run fills it and the smaller one's consults it, so the taller must be
 * read first.
 */
#include "ScreenReach.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QRect>

#include <algorithm>
#include <iterator>
#include <iostream>

namespace screentest {

namespace {

// Controls that stick out of the window by a few points on the taller phone already, each with
// the screen, the control (object name, else class), the most points it may stick out by, and why.
// A finger still reaches them; nothing more may stick out, and on the smaller phone, where they
// lie farther out, they fail as any other.
struct ReachAllowed {
    const char *screen;
    const char *control;
    // Inclusive: a control out by exactly this many points still passes.
    int mostPoints;
    const char *why;
};

const ReachAllowed kReachAllowed[] = {
    // The growing text field of the input bars is 40 points high for one line, placed 5 or 6
    // points down a 44-point bar at the bottom of the window.
    {"ChatViewController", "chatTextView", 2, "the one-line growing field is 40 points high in a 44-point bar"},
    {"CommentViewController", "textView", 2, "the one-line growing field is 40 points high in a 44-point bar"},
    {"DivarazuCommentPage", "textView", 2, "the one-line growing field is 40 points high in a 44-point bar"},
    {"JoinDiscussViewController", "textView", 2, "the one-line growing field is 40 points high in a 44-point bar"},
    {"KlinearenaResult", "textView", 2, "the one-line growing field is 40 points high in a 44-point bar"},
    {"NPArticleCommentList", "textView", 2, "the one-line growing field is 40 points high in a 44-point bar"},
    {"ScheduleDiscussViewController", "textView", 2, "the one-line growing field is 40 points high in a 44-point bar"},
};

// How far `rect` sticks out of a window of `size`, at most, on any side.
int pointsOutside(const QRect &rect, const QSize &size)
{
    // QRect::right() and bottom() name the last point inside the rectangle, hence the + 1. A field
    // at y 530, 40 high, in a window 568 high has bottom() 569, so it sticks out by 2; a rectangle
    // wholly inside gives 0.
    return std::max({0, -rect.left(), -rect.top(), rect.right() + 1 - size.width(), rect.bottom() + 1 - size.height()});
}

} // namespace

ReachReport readReach(const QString &folder, const QString &screen, const QString &size, KeptOut *keptOut)
{
    ReachReport report;
    QFile file(folder + QStringLiteral("/reach.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        report.error = QStringLiteral("the program wrote no %1").arg(file.fileName());
        return report;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // Text that does not parse gives an empty object and ends here too. An empty list is
    // different: the key is there, so the report has no error and no faults.
    if (!root.contains(QStringLiteral("outOfReach"))) {
        report.error = QStringLiteral("%1 lists no controls").arg(file.fileName());
        return report;
    }
    // Set before the loop, because the allowance below is measured against this window, turned or
    // upright, and not against the phone's size.
    report.window = QSize(root.value(QStringLiteral("windowWidth")).toInt(), root.value(QStringLiteral("windowHeight")).toInt());
    for (const QJsonValue &value : root.value(QStringLiteral("outOfReach")).toArray()) {
        const QJsonObject c = value.toObject();
        const QRect rect(c.value(QStringLiteral("x")).toInt(), c.value(QStringLiteral("y")).toInt(),
                         c.value(QStringLiteral("width")).toInt(), c.value(QStringLiteral("height")).toInt());
        const QString path = c.value(QStringLiteral("path")).toString();
        if (c.value(QStringLiteral("whollyOutside")).toBool()) {
            // Any size other than the first of phoneSizes() takes the smaller phone's branch. The
            // set is dereferenced for every wholly outside control, so keptOut must not be null
            // once the list holds one.
            if (size == phoneSizes().first()) {
                keptOut->insert(path);
                continue;
            }
            if (keptOut->contains(path))
                continue;
        }
        const QString control = c.value(QStringLiteral("name")).toString().isEmpty() ? c.value(QStringLiteral("class")).toString()
                                                                                     : c.value(QStringLiteral("name")).toString();
        // Screen and control must both match exactly, and the overhang must be within the limit. A
        // chatTextView out by 2 points is counted as allowed; out by 3 it goes on to become a
        // fault.
        if (std::any_of(std::begin(kReachAllowed), std::end(kReachAllowed), [&](const ReachAllowed &allowed) {
                return screen == QLatin1String(allowed.screen) && control == QLatin1String(allowed.control)
                       && pointsOutside(rect, report.window) <= allowed.mostPoints;
            })) {
            ++report.allowed;
            continue;
        }
        QString name = c.value(QStringLiteral("class")).toString();
        if (const QString object = c.value(QStringLiteral("name")).toString(); !object.isEmpty())
            name += QStringLiteral(" \"%1\"").arg(object);
        if (const QString text = c.value(QStringLiteral("text")).toString(); !text.isEmpty())
            name += QStringLiteral(" showing \"%1\"").arg(text);
        // Each later arg() fills the lowest number left in the text, so the calls must stay in the
        // order %3 to %7. A wholly outside control gets here only on the smaller phone, which is
        // why its line can say that the taller one shows it.
        report.faults << QStringLiteral("  %1 %2 at (%3, %4) %5 x %6: %7")
                             .arg(c.value(QStringLiteral("kind")).toString(), name)
                             .arg(c.value(QStringLiteral("x")).toInt())
                             .arg(c.value(QStringLiteral("y")).toInt())
                             .arg(c.value(QStringLiteral("width")).toInt())
                             .arg(c.value(QStringLiteral("height")).toInt())
                             .arg(c.value(QStringLiteral("why")).toString()
                                  + (c.value(QStringLiteral("whollyOutside")).toBool()
                                         ? QStringLiteral("; the taller phone shows it (%1)").arg(path)
                                         : QString()));
    }
    return report;
}

void expectEveryControlInReach(const QString &screen, const QString &folder, const QString &size, KeptOut *keptOut)
{
    const ReachReport reach = readReach(folder, screen, size, keptOut);
    // An assertion returns from this function alone; the caller carries on with its next check.
    ASSERT_TRUE(reach.error.isEmpty()) << reach.error.toStdString();
    const QStringList sides = size.split(QLatin1Char('x'));
    ASSERT_EQ(sides.size(), 2) << size.toStdString();
    const QSize upright(sides.at(0).toInt(), sides.at(1).toInt());
    const QSize window = reach.window;
    // For 320x568 a window of 320 x 568 or 568 x 320 passes. A mismatch does not stop the
    // function, so the controls are still judged and printed.
    EXPECT_TRUE(window == upright || window == upright.transposed())
        << screen.toStdString() << " was shown in a window of " << window.width() << " x " << window.height()
        << ", not on the phone of " << size.toStdString();
    std::cout << "[ reach ] " << screen.toStdString() << " in " << window.width() << " x " << window.height() << ": "
              << reach.faults.size() << " control(s) out of reach, " << reach.allowed << " allowed" << std::endl;
    EXPECT_TRUE(reach.faults.isEmpty()) << screen.toStdString() << " in a window of " << window.width() << " x "
                                        << window.height() << ": " << reach.faults.size()
                                        << " control(s) out of the window that no scroll brings into sight\n"
                                        << reach.faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace screentest
