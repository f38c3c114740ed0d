#pragma once

#include <QString>
#include <QUrl>

namespace web {

// True for an address with the http or https scheme and a host.
bool isWebAddress(const QString& text);

// The text when it is a web address; otherwise "" and one log line naming what it was for (an empty text is
// returned as is, without a line).
QString webAddressOrEmpty(const QString& text, const char* purpose);

} // namespace web
