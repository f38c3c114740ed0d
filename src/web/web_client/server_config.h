#pragma once

#include <QDomElement>
#include <QDomNode>

namespace web {

// Stores the addresses of a server configuration document (its root element) in the application model. Writes
// nothing and returns false when it names no login service (Login/Url empty, or not http or https). An address that
// is not http or https is stored as empty.
bool storeServerConfig(const QDomElement& root);

// Stores one online help address, chosen by the application model's language among the page element's children
// (the last child for that language; else the first child); which: 0 main, 1 tools, 2 info.
void storeOnlineHelp(const QDomNode& page, int which);

} // namespace web
