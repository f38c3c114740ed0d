#include "pages/info/online_help_link.h"

#include "web/web_client/web_address.h"

#include <QUrl>

QString onlineHelpToolTip(const QString& address)
{
    return QUrl(address).toString(QUrl::FullyEncoded);
}

QString onlineHelpAnchor(const QString& address, const QString& caption, const char* purpose)
{
    // The address comes from the web service: a quote or a tag in it must not reach the label's markup, and a label
    // that opens links must open nothing but a web page.
    if (web::webAddressOrEmpty(address, purpose).isEmpty())
        return {};
    return QStringLiteral("<a href=\"") + onlineHelpToolTip(address).toHtmlEscaped() + QStringLiteral("\">") +
           caption.toHtmlEscaped() + QStringLiteral("</a>");
}
