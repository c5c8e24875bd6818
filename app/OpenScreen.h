#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QMXAppDelegate;

// The development option --open ClassName[?key=value&...]: once the start screen has routed
// (StartRoute), the key/value pairs go into the parameter cache under the class name, as the
// screen's callers would put them, and the screen registered under that name is pushed on the
// main navigation stack.
void openScreenWhenRouted(QMXAppDelegate &delegate, const QString &className,
                          const QList<QPair<QString, QString>> &parameters);
