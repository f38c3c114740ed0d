/*
 * Filters address texts down to http and https ones with a host, logging up to 200 characters of
 * each one refused.
 */
#include "web/web_client/web_address.h"

#include "link/console_log.h"
#include "web/web_client/console_text.h"

namespace web {

bool isWebAddress(const QString& text)
{
    // StrictMode makes a malformed text invalid rather than repaired; "http:/path" still fails for
    // lack of a host.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString webAddressOrEmpty(const QString& text, const char* purpose)
{
    if (text.isEmpty() || isWebAddress(text))
        return text;
    debugPrint(3, "Network", "Ignored %s address (not http or https): %s", purpose,
               printableLocal8Bit(text.left(200)).constData());
    return {};
}

} // namespace web
