#include "web/http_link.h"

#include "link/console_log.h"
#include "ui/page_links.h"
#include "web/web_client/web_address.h"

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
    // One rule for every link the program hands to the desktop, the help pane's and the pop-up's included.
    pagelinks::openInBrowser(url);
}

QString anchor(const QString& address, const QString& text)
{
    return QStringLiteral("<a href=\"") + address.toHtmlEscaped() + QStringLiteral("\" >") + text.toHtmlEscaped() +
           QStringLiteral("</a>");
}

} // namespace weblink
