/*
 * Resolves the shared quote socket and root controller anew at each call, from a replaceable
 * function or, while that is empty, from the app delegate.
 */
#include "stock/StockQuoteContext.h"

#include "core/QMXAppDelegate.h"
#include "core/RootController.h"
#include "net/QuoteSocketConnection.h"

namespace {

RootController *defaultRoot()
{
    QMXAppDelegate *app = QMXAppDelegate::instance();
    return app ? app->rootController() : nullptr;
}

QMXBaseSocket *defaultSocket()
{
    // Goes through the public root(), so a replaced root source also decides which quote socket is
    // found by default.
    RootController *root = stockquote::root();
    return root ? QuoteSocketConnection::socketOf(root->quotationSocket()) : nullptr;
}

stockquote::SocketSource &socketSource()
{
    static stockquote::SocketSource source;
    return source;
}

stockquote::RootSource &rootSource()
{
    static stockquote::RootSource source;
    return source;
}

} // namespace

namespace stockquote {

QMXBaseSocket *socket() { return socketSource() ? socketSource()() : defaultSocket(); }

RootController *root() { return rootSource() ? rootSource()() : defaultRoot(); }

void setSocketSource(SocketSource source) { socketSource() = std::move(source); }

void setRootSource(RootSource source) { rootSource() = std::move(source); }

} // namespace stockquote
