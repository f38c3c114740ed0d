/*
 * Builds a web client rig whose constructor writes the application model's start-up values, points
 * the configuration request at the local web service and connects each client signal to a
 * recording list or counter. loadConfig and waitForResults run the event loop through
 * QTest::qWaitFor until those recorders grow. resultCount sums them, except the latest-version
 * pairs. The destructor sets the shared model back to Idle so that a later rig does not inherit
 * that state.
 */
#include "tests/web/web_client_rig.h"

#include "core/app_model.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

WebClientRig::WebClientRig()
{
    qAppModel* model = qAppModel::instance();
    model->value("series") = QStringLiteral("t6");
    model->value("software") = QStringLiteral("1.0.4.0");
    model->value("doc_version") = QStringLiteral("0");
    model->value("language") = QStringLiteral("en_US");
    // The model is one process-wide instance, so clearing these drops whatever an earlier rig left
    // in them.
    model->value("ssid").clear();
    model->value("receiver_freq").clear();
    // Every configuration request then goes to the local service instead of a real server.
    model->value("request_xml_url") = web.configUrl().toString();
    client.setDocumentTarget(appDir.path());
    QObject::connect(&client, &DataUploader::serverAddressStatus, [this](int status) { statuses << status; });
    QObject::connect(&client, &DataUploader::softwareCheckResult, [this](SoftwareInfo& info) { software << info; });
    QObject::connect(&client, &DataUploader::firmwareCheckResult, [this](FirmwareDataInfo& info) { firmware << info; });
    QObject::connect(&client, &DataUploader::showNewsLetter,
                     [this](const QString& url, int code) { news << qMakePair(url, code); });
    QObject::connect(&client, &DataUploader::latestVersion,
                     [this](const QString& fw, const QString& sw) { latest << qMakePair(fw, sw); });
    QObject::connect(&client, &DataUploader::currentVersionDisabled, [this] { ++disabled; });
}

WebClientRig::~WebClientRig()
{
    qAppModel::instance()->setAppState(qAppModel::Idle);
}

bool WebClientRig::loadConfig()
{
    // Counting before the request means only a status arriving after it ends the wait; with one
    // status already recorded, the wait lasts until there are two, and the newest must be 0.
    const int before = int(statuses.size());
    client.requestServerConfig();
    return QTest::qWaitFor([&] { return statuses.size() > before; }, 10000) && statuses.last() == 0;
}

int WebClientRig::resultCount() const
{
    // Latest-version pairs are left out of the sum, and each disabled notice counts as one result.
    return int(statuses.size() + software.size() + firmware.size() + news.size()) + disabled;
}

bool WebClientRig::waitForResults(int n, int timeoutMs)
{
    // qWaitFor returns false when timeoutMs passes before the count reaches n.
    return QTest::qWaitFor([&] { return resultCount() >= n; }, timeoutMs);
}
