/*
 * Keeps a stack of catchers through s_current and m_previous: each new catcher takes the URL
 * handlers, and destroying one hands them back to the catcher it covered or unsets them.
 */
#include "tests/kit/url_catcher.h"

#include <QDesktopServices>

namespace testkit {

namespace {
const char* const kSchemes[] = {"http", "https", "file"};
UrlCatcher* s_current = nullptr;
} // namespace

UrlCatcher::UrlCatcher()
    : m_previous(s_current)
{
    s_current = this;
    install();
}

UrlCatcher::~UrlCatcher()
{
    s_current = m_previous;
    if (m_previous) {
        m_previous->install();
        return;
    }
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void UrlCatcher::install()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
}

} // namespace testkit
