#include "tests/upgrade/updater_rig.h"

#include "core/app_model.h"
#include "web/remote_web_view.h"

#include <QCryptographicHash>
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
    model->value("request_xml_url") = web.configUrl().toString();
    model->setAppState(qAppModel::Idle);
    world.link.addListener(&engine);
    world.linkUp();
    QSignalSpy config(&client, &DataUploader::serverAddressStatus);
    client.requestServerConfig();
    config.wait(10000);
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
    websim::FirmwareOffer firmware;
    firmware.version = QStringLiteral("2.3.0.0");
    firmware.fileId = series + QStringLiteral("_file");
    firmware.size = announcedSize < 0 ? int(image.size()) : announcedSize;
    firmware.checksum = checksum == QLatin1String("auto")
                            ? QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex())
                            : checksum;
    web->setFirmwareOffer(series, firmware);
    web->setFirmwareImage(firmware.fileId, image);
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
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTest::qWait(20);
        if (dialog->pendingReply() == nullptr && client.isReplyFinishedFor(moduleId) &&
            dialog->downloadStatus() != qUpdater::Downloading)
            return true;
    }
    return false;
}

int UpdaterRig::requestsTo(const QString& path) const
{
    return int(const_cast<UpdaterRig*>(this)->web->requestPaths().count(path));
}

QString UpdaterRig::status() const
{
    QTextDocument text;
    text.setHtml(dialog->findChild<QLabel*>(QStringLiteral("label_Status"))->text());
    return text.toPlainText();
}

QString UpdaterRig::webText() const
{
    return dialog->findChild<qRemoteWebView*>(QStringLiteral("webView"))->browser()->toPlainText();
}

QByteArray generatedImage(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 7 + 3) & 0xFF);
    return image;
}

QPushButton* UpdaterRig::button(const char* name) const
{
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}
