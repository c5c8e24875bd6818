#pragma once

#include <QString>
#include <QUrl>

// The stand-in the program runs inside itself (--standin) listens on its preferred HTTP port, or on
// a free one when that port is busy. What the program stored in an earlier run (the friend list,
// the pickers, the components, chats) keeps the whole picture and file addresses of that run, on a
// port that may answer nothing now. While the program runs its own stand-in, an address on this
// computer's loopback ("http://127.0.0.1:<port>/..." or "http://localhost:<port>/...", any port) is
// that stand-in's, as the stand-in itself reads such addresses: it is fetched from the port the
// stand-in has in this run. Every other address (a real server's) is fetched as it is, and so is
// every address when the program runs no stand-in of its own. The stored texts are never changed.
namespace ownstandin {

// The HTTP port of the program's own stand-in; 0 (the default) when it runs none.
void setHttpPort(quint16 port);
quint16 httpPort();

// Where `url` is fetched from.
QUrl fetchAddress(const QUrl &url);

} // namespace ownstandin
