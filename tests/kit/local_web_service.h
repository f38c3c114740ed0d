#pragma once

#include "sim/web/web_service.h"

#include <QProcess>
#include <QString>
#include <QUrl>

#include <memory>

namespace testkit {

// The local web service for web tests, in this process on 127.0.0.1 (a free port), with one member account.
// Its requests are served while the test runs the event loop (QSignalSpy::wait, QTRY_*).
class LocalWebService
{
public:
    static constexpr const char* kEmail = "pilot@veltro.test";
    static constexpr const char* kPassword = "veltro";

    LocalWebService();

    websim::WebService& service() { return m_service; }
    websim::WebService* operator->() { return &m_service; }
    QUrl configUrl() const { return m_service.configUrl(); }
    QString base() const { return m_service.base(); }
    bool isListening() const { return m_listening; }

private:
    websim::WebService m_service;
    bool m_listening = false;
};

// The service as its own program (veltro-websim at program), for tests of a program that starts with --web.
class WebServiceProcess
{
public:
    // Starts the program on a free port with extra arguments; configUrl() is empty when it did not come up.
    explicit WebServiceProcess(const QString& program, const QStringList& arguments = {});
    ~WebServiceProcess();
    WebServiceProcess(const WebServiceProcess&) = delete;
    WebServiceProcess& operator=(const WebServiceProcess&) = delete;

    QUrl configUrl() const { return m_configUrl; }
    // Everything it printed so far (one line per request after the two opening lines).
    QString output();

private:
    QProcess m_process;
    QUrl m_configUrl;
    QString m_output;
};

} // namespace testkit
