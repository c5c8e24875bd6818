#pragma once

#include <QUrl>

namespace richtext {

// The address a tapped web link of user text opens: http and https only. A link without a scheme
// ("www.example.com", a bare host, "host:8080/x") is opened as http; any other scheme
// ("javascript:", "file:", "tel:") and a link without a host give an invalid URL, which opens
// nothing.
QUrl webLinkUrl(const QString &link);

} // namespace richtext
