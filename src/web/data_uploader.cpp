/*
 * Fetches the server configuration document over QNetworkAccessManager and writes each service
 * address it lists into the application model. send records each reply in the slot of its request
 * kind. onReplyFinished finds that kind again, frees the slot and hands a server configuration
 * body to handleServerConfig. serverAddressStatus reports 0 once a login address was read, and 1
 * on any failure.
 */
#include "web/data_uploader.h"

#include "core/app_model.h"
#include "link/console_log.h"

#include <QDomDocument>
#include <QDomElement>
#include <QNetworkRequest>

#include <cstdio>

namespace {

// The addresses of the server configuration document: element of the root, key of the application model, and
// whether the language is appended.
struct ConfigAddress
{
    const char* element;
    const char* key;
    bool withLanguage;
};

// Read in this order, and each key is overwritten on every successful parse. Only Register and
// ForgotPassword get the language appended.
const ConfigAddress kAddresses[] = {
    {"Login", "login_server_url", false},
    {"Register", "reg_server_url", true},
    {"ForgotPassword", "forget_password_url", true},
    {"SoftInfo", "software_update_server_url", false},
    {"Firmware", "firmware_update_server_url", false},
    {"WareDownload", "firmware_download_server_url", false},
    {"Doc", "doc_update_url", false},
    {"NewsLetter", "news_update_url", false},
    {"QueryInfo", "query_info_url", false},
};

} // namespace

DataUploader::DataUploader(QObject* parent) : QObject(parent)
{
    pendingDocVersion = 0;
    // Every kind starts out as finished.
    resetReplyFlags();
    connect(&networkManager, &QNetworkAccessManager::finished, this, &DataUploader::onReplyFinished);
    configReady = false;
}

DataUploader::~DataUploader()
{
    // Replies still running are the manager's children; they must not report to a half-destroyed client.
    disconnect(&networkManager, nullptr, this, nullptr);
}

void DataUploader::resetReplyFlags()
{
    isReplyFinished.fill(true);
}

bool DataUploader::isReplyFinishedFor(int kind) const
{
    // Kinds outside 0 to kRequestKinds-1 read as not finished.
    return kind >= 0 && kind < kRequestKinds && isReplyFinished[static_cast<std::size_t>(kind)];
}

void DataUploader::send(int kind, const QString& address)
{
    QNetworkReply* reply = networkManager.get(QNetworkRequest(QUrl(address)));
    replySlots[static_cast<std::size_t>(kind)] = reply;
    connect(reply, &QNetworkReply::errorOccurred, this, &DataUploader::networkError);
}

void DataUploader::requestServerConfig()
{
    const QString address = qAppModel::instance()->value("request_xml_url");
    // An empty address sends nothing and emits no status.
    if (address.isEmpty()) {
        std::printf("Server URL1 can not be null! \n");
        std::fflush(stdout);
        return;
    }
    debugPrint(6, "Network", "Fetching Server config ...");
    send(kServerConfig, address);
}

void DataUploader::networkError(QNetworkReply::NetworkError code)
{
    debugPrint(3, "Network", "Network error : %d", int(code));
}

void DataUploader::onReplyFinished(QNetworkReply* reply)
{
    // deleteLater keeps the reply alive for the reads below.
    reply->deleteLater();
    int kind = -1;
    for (int k = 0; k < kRequestKinds; ++k) {
        if (replySlots[static_cast<std::size_t>(k)] == reply)
            kind = k;
    }
    if (kind < 0) {
        debugPrint(3, "Network", "Unknown Reply Type !");
        return;
    }
    replySlots[static_cast<std::size_t>(kind)] = nullptr;
    isReplyFinished[static_cast<std::size_t>(kind)] = true;
    const bool failed = reply->error() != QNetworkReply::NoError;
    // A failed reply is treated as an empty body.
    const QByteArray body = failed ? QByteArray() : reply->readAll();
    if (kind == kServerConfig)
        handleServerConfig(body, failed);
}

void DataUploader::handleServerConfig(const QByteArray& body, bool failed)
{
    QDomDocument document;
    // A failed request, an empty body and text that does not parse as XML all report status 1 and
    // leave the model unchanged.
    if (failed || body.isEmpty() || !document.setContent(body)) {
        emit serverAddressStatus(1);
        return;
    }
    qAppModel* model = qAppModel::instance();
    const QDomElement root = document.documentElement();
    for (const ConfigAddress& address : kAddresses) {
        // A missing element gives empty text, so its key is set to "", or to "/" plus the
        // language.
        QString url = root.firstChildElement(QLatin1String(address.element))
                          .firstChildElement(QStringLiteral("Url"))
                          .text();
        if (address.withLanguage)
            url += QLatin1Char('/') + model->value("language");
        model->value(address.key) = url;
    }
    // configReady is set only when a login address was read.
    if (model->value("login_server_url").isEmpty()) {
        emit serverAddressStatus(1);
        return;
    }
    configReady = true;
    emit serverAddressStatus(0);
}
