/*
 * Starts the local web simulation with one member account on a port the system picks and keeps its
 * configuration address. It prints that address, the account and one line per logged request.
 */
#include "app/demo/demo_web.h"

#include "sim/web/web_service.h"

#include <cstdio>

DemoWeb::DemoWeb() = default;

DemoWeb::~DemoWeb() = default;

bool DemoWeb::startLocal()
{
    m_service = std::make_unique<websim::WebService>();
    m_service->addAccount(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword));
    // Port 0 lets the system choose a free port; the address is read back only after listening
    // succeeds.
    if (!m_service->listen(0))
        return false;
    m_configUrl = m_service->configUrl();
    QObject::connect(m_service.get(), &websim::WebService::requestLogged, m_service.get(),
                     [](const websim::LoggedRequest& request) {
                         std::printf("web: %s %s\n", request.method.constData(), qPrintable(request.path));
                         std::fflush(stdout);
                     });
    std::printf("web service: %s\nmember: %s password: %s\n", qPrintable(m_configUrl.toString()), kEmail, kPassword);
    std::fflush(stdout);
    return true;
}
