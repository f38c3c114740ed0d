/*
 * Builds a qUpdater dialog for one module against a simulated web service and fake link. The
 * constructor fills the app model and points the config URL at the simulator. It asks for the
 * server config, waiting up to ten seconds, then sets the session token and creates the dialog.
 * Tests then offer an image, call open, wait with waitForDownloadEnd and read the status label or
 * the web page's text. The destructor drops the engine before the dialog and returns the app state
 * to Idle.
 */
#include "tests/upgrade/updater_rig.h"

#include "core/app_model.h"
#include "sim/web/generated_firmware.h"
#include "tests/kit/page_verdict.h"
#include "web/remote_web_view.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

UpdaterRig::UpdaterRig(int module)
    : moduleId(module)
{
    qAppModel* model = qAppModel::instance();
    model->value("series") = QStringLiteral("t6");
    model->value("language") = QStringLiteral("en_US");
    model->value("receiver_freq").clear();
    model->value("ssid").clear();
    // Points the server config request at the simulator, so the config request below is answered
    // by it.
    model->value("request_xml_url") = web.configUrl().toString();
    model->setAppState(qAppModel::Idle);
    world.link.addListener(&engine);
    world.linkUp();
    // The spy is attached before the request, so a reply that signals at once is still caught.
    QSignalSpy config(&client, &DataUploader::serverAddressStatus);
    client.requestServerConfig();
    config.wait(10000);
    // The token is set only after the config request, just before the dialog is created.
    model->value("ssid") = QStringLiteral("token");
    dialog = std::make_unique<qUpdater>();
    world.link.addListener(dialog.get());
}

UpdaterRig::~UpdaterRig()
{
    engine.reset();
    dialog.reset();
    qAppModel::instance()->setAppState(qAppModel::Idle);
}

void UpdaterRig::offer(const QString& series, const QByteArray& image, int announcedSize, const QString& checksum)
{
    websim::FirmwareOffer firmware = web->offerFirmwareImage(series, QStringLiteral("2.3.0.0"), image);
    // With both defaults (negative size and "auto"), the offer stays as the simulator built it.
    if (announcedSize < 0 && checksum == QLatin1String("auto"))
        return;
    // An explicit size or checksum replaces the real one, so the offer can announce values that do
    // not match the image.
    if (announcedSize >= 0)
        firmware.size = announcedSize;
    if (checksum != QLatin1String("auto"))
        firmware.checksum = checksum;
    web->setFirmwareOffer(series, firmware);
}

void UpdaterRig::open()
{
    dialog->setUpgradeDeviceId(moduleId);
    dialog->show();
    dialog->enterPage();
}

bool UpdaterRig::waitForDownloadEnd(int timeoutMs)
{
    // A check first, then (when a firmware is offered) the download.
    return QTest::qWaitFor(
        [&] {
            // Done when no reply is pending in the dialog, the client has finished the reply for
            // this module, and the dialog is no longer downloading; a check with no offered
            // firmware satisfies this without a download.
            return dialog->pendingReply() == nullptr && client.isReplyFinishedFor(moduleId) &&
                   dialog->downloadStatus() != qUpdater::Downloading;
        },
        timeoutMs);
}

int UpdaterRig::requestsTo(const QString& path) const
{
    // Counts how many requests the simulator saw for exactly this path.
    return int(const_cast<UpdaterRig*>(this)->web->requestPaths().count(path));
}

QString UpdaterRig::status() const
{
    QTextDocument text;
    // The status label holds HTML; it is loaded into a QTextDocument so tests compare plain text.
    text.setHtml(dialog->findChild<QLabel*>(QStringLiteral("label_Status"))->text());
    return text.toPlainText();
}

QString UpdaterRig::webText() const
{
    const qPageBrowser* browser = dialog->findChild<qRemoteWebView*>(QStringLiteral("webView"))->browser();
    // Returns a fixed placeholder until the page has a verdict, so tests never read a half-loaded
    // page.
    if (!testkit::pageDecided(browser))
        return QStringLiteral("(no verdict on the page)");
    return browser->toPlainText();
}

QByteArray generatedImage(int size)
{
    // Delegates to the web simulator's generator, so the image matches what the simulator produces
    // for that size.
    return websim::generatedFirmware(size);
}

QPushButton* UpdaterRig::button(const char* name) const
{
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}
