#pragma once

#include <QString>
#include <QUrl>

// Addresses that come from the web service are fetched, shown or handed to the desktop only as http or https; any
// other scheme (file, javascript, a custom handler) could reach beyond the service.
namespace weblink {

bool isHttp(const QUrl& url);

// Logs a refused address (encoded, so no control character reaches the console) and returns false.
bool acceptOrLog(const QUrl& url, const char* what);

// Opens an http or https address in the desktop's browser; logs and ignores any other.
void openInBrowser(const QUrl& url);

// An anchor for rich text, address and text HTML-escaped.
QString anchor(const QString& address, const QString& text);

} // namespace weblink
