#include "web/http_link.h"

#include "link/console_log.h"
#include "web/web_client/web_address.h"

#include <QDesktopServices>

namespace weblink {

bool isHttp(const QUrl& url)
{
    return url.isValid() && web::isWebAddress(url.toString());
}

bool acceptOrLog(const QUrl& url, const char* what)
{
    if (isHttp(url))
        return true;
    if (!url.isEmpty())
        debugPrint(3, "Web", "Refused %s address (not http or https): %s", what, url.toEncoded().left(200).constData());
    return false;
}

void openInBrowser(const QUrl& url)
{
    if (acceptOrLog(url, "link"))
        QDesktopServices::openUrl(url);
}

QString anchor(const QString& address, const QString& text)
{
    return QStringLiteral("<a href=\"") + address.toHtmlEscaped() + QStringLiteral("\" >") + text.toHtmlEscaped() +
           QStringLiteral("</a>");
}

} // namespace weblink
