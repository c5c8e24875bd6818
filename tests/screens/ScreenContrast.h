#pragma once

// The contrast of the texts a screen showed, measured on the pictures that --text-pictures wrote.
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace screentest {

// The least contrast a text must have against what it is painted on.
inline constexpr double kLeastContrast = 4.5;

struct ContrastReport {
    int measured = 0;
    int notDrawn = 0;  // no stroke in sight, under an overlay or mostly cut off
    int disabled = 0;
    int covered = 0;  // under an alert, a sheet, a popover or a coach mark
    int cutOff = 0;   // less than half of it in sight
    int excluded = 0;
    QStringList faults; // one line per text below the least contrast, or in sight and not drawn
    QString summary;    // the counts, for the test's output
    QString error;      // the program's list or a picture could not be read
};

// A plain white window of the phone's width, for the cases that put a text on one and measure it.
inline std::unique_ptr<QWidget> whiteWindow()
{
    auto window = std::make_unique<QWidget>();
    window->resize(320, 120);
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, Qt::white);
    window->setPalette(pal);
    return window;
}

// Reads texts.json and the pictures in `folder` (written by a --text-pictures run of `screen`).
ContrastReport measureScreenTexts(const QString &screen, const QString &folder);

} // namespace screentest
