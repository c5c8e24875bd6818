/*
 * Dresses a screen in the stock PK's page colour and title bar, and shows bundle pictures in
 * labels. Registration of the pictures comes first in the set-up, so that lookups made afterwards
 * find them.
 */
#include "pk/PkScreenChrome.h"

#include "pk/PkPalette.h"
#include "pk/PkResources.h"

#include "platform/Bundle.h"

#include <QLabel>
#include <QPushButton>

StockArticleTitleBar pkchrome::setUp(QWidget *screen, const QString &caption)
{
    initPkResources();
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, pk::colors::page);
    screen->setPalette(pal);
    StockArticleTitleBar bar = StockArticleTitleBar::create(screen);
    bar.caption->setText(caption);
    return bar;
}

QLabel *pkchrome::pictureView(QWidget *parent, const QString &name, const QRect &frame)
{
    auto *view = new QLabel(parent);
    view->setGeometry(frame);
    view->setAlignment(Qt::AlignCenter);
    setPicture(view, name);
    return view;
}

void pkchrome::setPicture(QLabel *view, const QString &name)
{
    view->setProperty("pictureName", name);
    // The picture is requested at the label's current size, so the geometry must be set before
    // this call; an empty name clears the label.
    view->setPixmap(name.isEmpty() ? QPixmap() : platform::Bundle::image(name, view->size()));
}
