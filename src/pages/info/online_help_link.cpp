#include "pages/info/online_help_link.h"

#include "ui/allowed_page.h"
#include "web/web_client/web_address.h"

#include <QUrl>

namespace {

QString encodedAddress(const QString& address)
{
    return QUrl(address).toString(QUrl::FullyEncoded);
}

} // namespace

QString onlineHelpToolTip(const QString& address)
{
    // Encoding leaves an entity such as "&lt;" in a query, which a tip would read as rich text; and the web service
    // may send an address of any length.
    return allowedpage::plainToolTip(encodedAddress(address));
}

QString onlineHelpAnchor(const QString& address, const QString& caption, const char* purpose)
{
    // The address comes from the web service: a quote or a tag in it must not reach the label's markup, and a label
    // that opens links must open nothing but a web page.
    if (web::webAddressOrEmpty(address, purpose).isEmpty())
        return {};
    return QStringLiteral("<a href=\"") + encodedAddress(address).toHtmlEscaped() + QStringLiteral("\">") +
           caption.toHtmlEscaped() + QStringLiteral("</a>");
}
