#pragma once

#include <QUrl>

#include <memory>

namespace websim {
class WebService;
} // namespace websim

// The web service the demo logs in to: the local one on 127.0.0.1 with one member account, one announcement, no
// software offer, current documents and (see demo_firmware.h) firmware for the simulated modules; or an existing
// service at a given configuration address.
class DemoWeb
{
public:
    static constexpr const char* kEmail = "pilot@veltro.test";
    static constexpr const char* kPassword = "veltro";

    DemoWeb();
    ~DemoWeb();
    DemoWeb(const DemoWeb&) = delete;
    DemoWeb& operator=(const DemoWeb&) = delete;

    // Starts the local service and prints its address and the member account; false when it cannot listen.
    bool startLocal();
    void useExisting(const QUrl& configUrl) { m_configUrl = configUrl; }
    // Empty when neither was asked for (offline).
    QUrl configUrl() const { return m_configUrl; }
    // The local service; null when an existing one is used or none.
    websim::WebService* localService() const { return m_service.get(); }

private:
    std::unique_ptr<websim::WebService> m_service;
    QUrl m_configUrl;
};
