/*
 * Serves every request to the web service. Each request kind has a slot in replySlots for its
 * current reply and a flag in isReplyFinished, and firmware kinds are the module ids themselves.
 * The manager's finished signal comes to onReplyFinished, which finds the kind by its slot,
 * percent-decodes the body, parses it as XML, checks the login and hands it to a per-kind handler
 * that emits the result. An empty or failed reply takes finishEmpty's path instead. The document
 * archive goes further: a doc info reply leads to downloadDoc, the archive is saved and unpacked
 * on a worker thread, and unpackDone stores the new version.
 */
#include "web/web_client/data_uploader.h"

#include "core/app_dirs.h"
#include "core/app_model.h"
#include "core/outside_xml.h"
#include "core/thread_inbox.h"
#include "link/console_log.h"
#include "web/web_client/app_config.h"
#include "web/web_client/console_text.h"
#include "web/web_client/doc_archive.h"
#include "web/web_client/form_bodies.h"
#include "web/web_client/module_names.h"
#include "web/web_client/percent_decoding.h"
#include "web/web_client/reply_documents.h"
#include "web/web_client/reply_limit.h"
#include "web/web_client/server_config.h"
#include "web/web_client/version_text.h"
#include "web/web_client/web_address.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QNetworkRequest>
#include <QSaveFile>

#include <cstdio>

namespace {

// Turns a kind into an array index. Callers check the range first.
constexpr std::size_t slot(int kind)
{
    return static_cast<std::size_t>(kind);
}

// Firmware kinds form one range of ids, and each id is also the kind's slot.
bool isFirmwareKind(int kind)
{
    return kind >= DataUploader::kFirstFirmware && kind <= DataUploader::kLastFirmware;
}

void printPlain(const char* text)
{
    // Printing through "%s" keeps the text from being read as a format. The flush makes it appear
    // at once.
    std::printf("%s", text);
    std::fflush(stdout);
}

// What unpackDone hears when doc.zip could not be written (logged already).
constexpr int kArchiveNotSaved = -1;

// Writes the archive as doc.zip into target (made when missing); false, logged, when it cannot.
bool saveArchive(const QByteArray& data, const QString& archive, const QString& target)
{
    // QSaveFile writes to a temporary file and replaces doc.zip only on commit, so a failed write
    // leaves any earlier doc.zip whole.
    QSaveFile file(archive);
    // The user's data folder of an installed program may not exist yet.
    if (!QDir().mkpath(target) || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() ||
        !file.commit()) {
        debugPrint(3, "Network", "[Update Doc]Could not write %s: %s", qPrintable(archive),
                   qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

DataUploader::DataUploader(QObject* parent)
    : QObject(parent)
    , m_timeout(web::kTransferTimeout)
{
    // Every kind starts out finished, so the first request of each kind is not refused.
    pendingDocVersion = 0;
    resetReplyFlags();
    // One connection serves every reply; onReplyFinished tells the kinds apart by slot.
    connect(&networkManager, &QNetworkAccessManager::finished, this, &DataUploader::onReplyFinished);
    configReady = false;
}

DataUploader::~DataUploader()
{
    // Replies still running are the manager's children; they must not report to a half-destroyed client.
    disconnect(&networkManager, nullptr, this, nullptr);
    // An unpacking stopped half-way changes nothing; its report to this object goes with it.
    if (m_unpacker) {
        // The flag asks the extraction to stop. wait then blocks until the thread is done with the
        // members it reads.
        m_stopUnpacking = true;
        m_unpacker->wait();
    }
}

void DataUploader::resetReplyFlags()
{
    isReplyFinished.fill(true);
}

bool DataUploader::isReplyFinishedFor(int kind) const
{
    // An index out of range, such as -1, counts as not finished instead of reading past the array.
    return kind >= 0 && kind < kRequestKinds && isReplyFinished[slot(kind)];
}

int DataUploader::compareVersion(const QString& current, const QString& offered)
{
    return web::compareVersionTexts(current, offered);
}

quint32 DataUploader::versionToInt(const QString& text)
{
    return web::packedVersion(text);
}

void DataUploader::setLoginDialog(LoginRenewal* dialog)
{
    m_login = dialog;
    // For a QObject the QPointer tracks deletion, so loginDialog returns null once the dialog is
    // gone. A plain LoginRenewal is returned as it was set.
    m_loginObject = dynamic_cast<QObject*>(dialog);
    m_loginIsObject = !m_loginObject.isNull();
}

LoginRenewal* DataUploader::loginDialog() const
{
    return m_loginIsObject && m_loginObject.isNull() ? nullptr : m_login;
}

QString DataUploader::documentTarget() const
{
    // When no target is set, the program's writable folder is used.
    return m_documentTarget.isEmpty() ? appdirs::writableFolder() : m_documentTarget;
}

// ---- Requests

bool DataUploader::send(int kind, const QString& address, const QByteArray* form)
{
    if (!web::isWebAddress(address)) {
        // Like an address the network cannot reach: the reply handler's empty path, after the caller returned.
        web::webAddressOrEmpty(address, "request");
        QMetaObject::invokeMethod(
            this, [this, kind] { finishEmpty(kind); }, Qt::QueuedConnection);
        // false tells downloadDoc that nothing went out, so it leaves the kind's flag alone.
        return false;
    }
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    QNetworkReply* reply = nullptr;
    if (form != nullptr) {
        // A request with a form is posted URL-encoded, and one without is a GET.
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = networkManager.post(request, *form);
    } else {
        reply = networkManager.get(request);
    }
    // The document archive gets the larger archive limit, and every other reply gets the XML
    // limit.
    web::limitReplySize(reply, kind == kDocDownload ? web::kMaxArchiveBytes : web::kMaxXmlReplyBytes);
    // This replaces any reply of the same kind still running, which onReplyFinished then no longer
    // finds.
    replySlots[slot(kind)] = reply;
    // The error is only logged here. The result itself is still handled in onReplyFinished.
    connect(reply, &QNetworkReply::errorOccurred, this, &DataUploader::networkError);
    return true;
}

void DataUploader::requestServerConfig()
{
    const QString address = web::webAddressOrEmpty(qAppModel::instance()->value("request_xml_url"), "configuration");
    // A missing address sends nothing and emits no serverAddressStatus.
    if (address.isEmpty()) {
        printPlain("Server URL1 can not be null! \n");
        return;
    }
    debugPrint(6, "Network", "Fetching Server config ...");
    send(kServerConfig, address, nullptr);
}

void DataUploader::requestSoftwareInfo()
{
    const QByteArray body = web::versionCheckBody();
    const QString address = web::webAddressOrEmpty(qAppModel::instance()->value("software_update_server_url"),
                                                   "software check");
    if (address.isEmpty()) {
        printPlain("Server URL3 can not be null!\n");
        return;
    }
    send(kSoftwareInfo, address, &body);
}

bool DataUploader::requestFirmwareInfo(int moduleId)
{
    const int state = qAppModel::instance()->appState();
    // A check is refused while the same module's previous check runs, or while the application
    // state is 1. The range test comes first because it guards the index.
    if (moduleId >= 0 && moduleId < kRequestKinds && (!isReplyFinished[slot(moduleId)] || state == 1)) {
        debugPrint(2, "Network", "IsReplyFinished[%d] = %d,Status:%d", moduleId, int(isReplyFinished[slot(moduleId)]),
                   state);
        return false;
    }
    if (!isFirmwareKind(moduleId)) {
        debugPrint(3, "Network", "Device Id %d not found!", moduleId);
        return false;
    }
    const QByteArray body = web::firmwareCheckBody(moduleId);
    const QString address = qAppModel::instance()->value("firmware_update_server_url");
    // The flag is set before send. If send refuses the address, its queued finishEmpty sets the
    // flag back.
    isReplyFinished[slot(moduleId)] = false;
    debugPrint(6, "Network", "Checking firmware updates...,ID = %d,name = %s", moduleId,
               qPrintable(moduleSeriesName(moduleId)));
    // true means the check is under way. A refused address still reports, through finishEmpty.
    send(moduleId, address, &body);
    return true;
}

void DataUploader::requestDocInfo()
{
    // The body carries the installed document version, so the service can judge whether a newer
    // one exists.
    const QByteArray body = web::documentCheckBody(docVersion());
    send(kDocInfo, qAppModel::instance()->value("doc_update_url"), &body);
}

void DataUploader::requestNewsLetter()
{
    const QByteArray body = web::versionCheckBody();
    send(kNewsLetter, qAppModel::instance()->value("news_update_url"), &body);
}

void DataUploader::downloadDoc(const QString& url)
{
    if (!web::isWebAddress(url)) {
        web::webAddressOrEmpty(url, "document archive");
        debugPrint(3, "Network", "[Update Doc]No usable archive address");
        return;
    }
    // The flag is cleared only when a request actually went out. onReplyFinished sets it again.
    if (send(kDocDownload, url, nullptr))
        isReplyFinished[slot(kDocDownload)] = false;
}

QString DataUploader::docVersion()
{
    const QVariant stored = web::appConfigValue(QStringLiteral("doc_version"));
    // A version stored in app.conf wins and is copied into the model. For example, a stored 7
    // becomes "7".
    if (stored.isValid())
        qAppModel::instance()->value("doc_version") = QString::number(stored.toInt());
    return qAppModel::instance()->value("doc_version");
}

void DataUploader::saveDocVersion(int version)
{
    // A failed write is only logged; the next check then still reports the older version.
    web::setAppConfigValue(QStringLiteral("doc_version"), version);
}

// ---- Replies

void DataUploader::networkError(QNetworkReply::NetworkError code)
{
    debugPrint(3, "Network", "Network error : %d", int(code));
}

int DataUploader::findReplyType(QNetworkReply* reply) const
{
    // The search is linear over all kinds and gives -1 when no slot holds the reply.
    for (int kind = 0; kind < kRequestKinds; ++kind) {
        if (replySlots[slot(kind)] == reply)
            return kind;
    }
    return -1;
}

void DataUploader::onReplyFinished(QNetworkReply* reply)
{
    if (reply == nullptr)
        return;
    const int kind = findReplyType(reply);
    if (kind < 0) {
        // A reply a newer request of its kind replaced: its result is dropped, the object released.
        debugPrint(3, "Network", "Unknown Reply Type !");
        reply->deleteLater();
        return;
    }
    // The flag stays false while the unpacker runs and becomes true when nothing is being
    // unpacked.
    if (kind == kDocDownload) {
        onDownloadFinished();
        isReplyFinished[slot(kind)] = !isUnpacking();
        return;
    }
    const bool usable = web::replySucceeded(reply, "Web request");
    // A failed reply counts as an empty body, and a usable one is percent-decoded before parsing.
    const QByteArray body = usable ? web::percentDecoded(reply->readAll()) : QByteArray();
    reply->deleteLater();
    // The slot and flag are released before handling, so a handler may send the next request of
    // any kind, as handleDocInfo does.
    replySlots[slot(kind)] = nullptr;
    isReplyFinished[slot(kind)] = true;
    if (body.isEmpty()) {
        debugPrint(3, "Network", "[%d]Nothing received!", kind);
        finishEmpty(kind);
        return;
    }
    handleDocument(kind, body);
}

void DataUploader::finishEmpty(int kind)
{
    // Doc info and doc download get no signal, only the flag. For server config, 1 means failure
    // and handleServerConfig sends 0 for success.
    isReplyFinished[slot(kind)] = true;
    if (kind == kServerConfig) {
        emit serverAddressStatus(1);
    } else if (isFirmwareKind(kind)) {
        FirmwareDataInfo info;
        info.moduleId = kind;
        emit firmwareCheckResult(info);
    } else if (kind == kNewsLetter) {
        emit showNewsLetter(QString(), 0);
    } else if (kind == kSoftwareInfo) {
        SoftwareInfo info;
        emit softwareCheckResult(info);
    }
}

void DataUploader::handleDocument(int kind, const QByteArray& body)
{
    debugPrint(6, "Network", "[%d] ---- Network Reply OK!", kind);
    QDomDocument document;
    outsidexml::Error refused;
    if (!outsidexml::parse(body, document, &refused)) {
        std::printf("replay = %d ::XML parse error!\n", kind);
        std::fflush(stdout);
        debugPrint(3, "Network", "[%d] reply refused: %s", kind, qPrintable(outsidexml::describe(refused)));
        // Only server config and firmware checks report a refused document. News, software and doc
        // info replies then emit nothing.
        if (kind == kServerConfig) {
            emit serverAddressStatus(1);
        } else if (isFirmwareKind(kind)) {
            FirmwareDataInfo info;
            info.moduleId = kind;
            emit firmwareCheckResult(info);
        }
        return;
    }
    const QDomElement root = document.documentElement();
    // The login is checked on every parsed reply, whatever its kind, before the kind's handler
    // runs.
    renewLoginIfExpired(root);
    if (kind == kServerConfig)
        handleServerConfig(root);
    else if (kind == kDocInfo)
        handleDocInfo(root);
    else if (kind == kNewsLetter)
        handleNewsLetter(root);
    else if (isFirmwareKind(kind))
        handleFirmware(kind, root);
    else if (kind == kSoftwareInfo)
        handleSoftware(root);
}

void DataUploader::renewLoginIfExpired(const QDomElement& root)
{
    QString message;
    if (!web::isLoginExpired(root, &message))
        return;
    std::printf("Error:%s\n", message.toLocal8Bit().constData());
    std::fflush(stdout);
    // Renewal runs only while a login dialog is set and still alive.
    if (LoginRenewal* login = loginDialog()) {
        login->setLoginState(false);
        login->postLogin();
    }
}

void DataUploader::handleServerConfig(const QDomElement& root)
{
    if (!web::storeServerConfig(root)) {
        emit serverAddressStatus(1);
        return;
    }
    configReady = true;
    emit serverAddressStatus(0);
}

void DataUploader::parseOnlineHelp(const QDomNode& page, int which)
{
    web::storeOnlineHelp(page, which);
}

void DataUploader::handleDocInfo(const QDomElement& root)
{
    const web::DocInfoReply reply = web::readDocInfoReply(root);
    // Kept until saveDoc captures it. 0 means the installed documents are the newest.
    pendingDocVersion = reply.version;
    if (pendingDocVersion != 0)
        downloadDoc(reply.url);
    else
        debugPrint(1, "Network", "Docs is already newest!");
}

void DataUploader::handleNewsLetter(const QDomElement& root)
{
    const web::NewsLetterReply reply = web::readNewsLetterReply(root);
    emit showNewsLetter(reply.address, reply.version);
}

void DataUploader::handleFirmware(int kind, const QDomElement& root)
{
    FirmwareDataInfo info = web::readFirmwareReply(root, kind);
    emit firmwareCheckResult(info);
}

void DataUploader::handleSoftware(const QDomElement& root)
{
    web::SoftwareReply reply = web::readSoftwareReply(root);
    // latestVersion is emitted first in every case, including when the current version is
    // disabled.
    emit latestVersion(reply.latestFirmware, reply.latestSoftware);
    if (!reply.offered) {
        printPlain("no software updates!\n");
    } else if (reply.disabled) {
        emit currentVersionDisabled();
        return;
    } else {
        // The service's texts pass through printableLocal8Bit, so control characters never reach
        // the console.
        std::printf("software :ver=%s,note=%s,url=%s,status=%s\n", web::printableLocal8Bit(reply.ver).constData(),
                    web::printableLocal8Bit(reply.note).constData(), web::printableLocal8Bit(reply.url).constData(),
                    web::printableLocal8Bit(reply.status).constData());
        std::fflush(stdout);
    }
    emit softwareCheckResult(reply.info);
}

// ---- The document archive

void DataUploader::onDownloadFinished()
{
    // The reply is taken from the slot, and the slot is cleared before the reply is read.
    QNetworkReply* reply = replySlots[slot(kDocDownload)];
    if (reply == nullptr)
        return;
    replySlots[slot(kDocDownload)] = nullptr;
    reply->deleteLater();
    if (!web::replySucceeded(reply, "[Update Doc]Download")) {
        debugPrint(3, "Network", "[Update Doc]Network Exception!!!");
        return;
    }
    saveDoc(reply->readAll());
}

void DataUploader::saveDoc(const QByteArray& data)
{
    // An empty archive is ignored, and onReplyFinished then marks the kind finished.
    if (data.isEmpty())
        return;
    // A second archive arriving while the first is unpacked is dropped.
    if (isUnpacking()) {
        debugPrint(3, "Network", "[Update Doc]An archive is still being unpacked; this one is dropped");
        return;
    }
    std::printf("Download Doc Successfully!,DOC ver = %d\n", pendingDocVersion);
    std::fflush(stdout);
    // Saving up to 64 MiB and unpacking up to thousands of files: not on the thread that draws the window.
    isReplyFinished[slot(kDocDownload)] = false;
    m_stopUnpacking = false;
    const QString target = documentTarget();
    const QString archive = QDir(target).filePath(QStringLiteral("doc.zip"));
    // The version is captured now, so a later doc info reply that changes pendingDocVersion cannot
    // change which version this archive stores.
    const int version = pendingDocVersion;
    // The lambda holds its values by value. It reads only m_stopUnpacking from this object, and
    // hands its result back through inbox::post.
    m_unpacker.reset(QThread::create([this, data, archive, target, version] {
        const int result = saveArchive(data, archive, target)
                               ? web::extractZipArchive(archive, target, &m_stopUnpacking)
                               : kArchiveNotSaved;
        inbox::post(this, [this, archive, version, result] { unpackDone(archive, version, result); });
    }));
    m_unpacker->start();
}

void DataUploader::unpackDone(const QString& archive, int version, int result)
{
    // wait makes sure the thread has ended before reset deletes its QThread.
    m_unpacker->wait();
    m_unpacker.reset();
    isReplyFinished[slot(kDocDownload)] = true;
    // The failure was logged by saveArchive, and no version is stored.
    if (result == kArchiveNotSaved)
        return;
    if (result != web::UnpackOk) {
        // doc.zip stays and no version is stored: the next check offers the archive again.
        debugPrint(3, "Network", "[Update Doc]Archive not unpacked (%d); the documents stay as they were", result);
        return;
    }
    printPlain("Unpack file OK!\n");
    // doc.zip is removed and the version stored only after a complete unpack, so any failure
    // leaves the next check offering the archive again.
    QFile::remove(archive);
    saveDocVersion(version);
}
