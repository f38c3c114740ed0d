#include "sim/web/web_service.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace websim {

namespace {

const QByteArray kXml = "text/xml; charset=utf-8";
const QByteArray kHtml = "text/html; charset=utf-8";

} // namespace

// The first pair with the key wins, so a duplicated key yields its first value; a missing key
// yields an empty string.
QString formValue(const FormPairs& form, const QString& key)
{
    for (const auto& pair : form) {
        if (pair.first == key)
            return pair.second;
    }
    return {};
}

WebService::WebService(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &WebService::onNewConnection);
}

WebService::~WebService()
{
    // Connections still open (a silent answer) are the server's children; they must not report to a half-gone service.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
        socket->disconnect(this);
    m_server.close();
}

bool WebService::listen(quint16 port)
{
    // Binds to the loopback address only, so other machines cannot reach it. Port 0 lets the
    // system pick a free port, which port() then reports.
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 WebService::port() const
{
    return m_server.serverPort();
}

QString WebService::base() const
{
    // Built from port(), so it is only meaningful after a successful listen; before that the port
    // reads 0.
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl WebService::configUrl() const
{
    return QUrl(base() + QStringLiteral("/config.xml"));
}

void WebService::setAnswer(const QString& route, Answer answer, qint64 amount)
{
    // Keyed by the exact request path, for example "/login". A later call for the same route
    // replaces the earlier script.
    m_scripts[route] = Script{answer, amount};
}

void WebService::setConfigAddress(const QString& element, const QString& url)
{
    m_addressOverrides[element] = url;
}

void WebService::setHelpLanguages(const QStringList& languages)
{
    m_languages = languages;
}

void WebService::addAccount(const QString& email, const QString& password, bool activated)
{
    // Stores the lowercase hex MD5 of the password, because login compares it directly with the
    // form's "password" value.
    const QByteArray md5 = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
    m_accounts[email] = Account{QString::fromLatin1(md5), activated};
}

void WebService::setLoginBusy(bool busy)
{
    m_busy = busy;
}

void WebService::setSoftwareOffer(std::optional<SoftwareOffer> offer)
{
    m_software = std::move(offer);
}

void WebService::setLatestVersions(const QString& firmware, const QString& software)
{
    m_latestFirmware = firmware;
    m_latestSoftware = software;
}

void WebService::setFirmwareImage(const QString& fileId, const QByteArray& image)
{
    m_images[fileId] = image;
}

FirmwareOffer WebService::offerFirmwareImage(const QString& series, const QString& version, const QByteArray& image)
{
    FirmwareOffer offer;
    offer.version = version;
    // For example, series "t6_gps" gets the file id "t6_gps_file", so each series has one image
    // slot.
    offer.fileId = series + QStringLiteral("_file");
    offer.size = int(image.size());
    offer.checksum = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex());
    setFirmwareOffer(series, offer);
    setFirmwareImage(offer.fileId, image);
    return offer;
}

void WebService::setDebugAccount(const QString& user, const QString& password)
{
    m_debugUser = user;
    m_debugPassword = password;
}

void WebService::setDebugFirmwareOffer(const QString& series, std::optional<FirmwareOffer> offer)
{
    if (offer)
        m_debugFirmware[series] = *offer;
    else
        m_debugFirmware.remove(series);
}

void WebService::setFirmwareOffer(const QString& series, std::optional<FirmwareOffer> offer)
{
    if (offer)
        m_firmware[series] = *offer;
    else
        m_firmware.remove(series);
}

void WebService::setDocumentOffer(int version, const QByteArray& archive)
{
    m_docVersion = version;
    m_archive = archive;
}

void WebService::setArchiveUrl(const QString& url)
{
    m_archiveUrl = url;
}

void WebService::setAnnouncement(const QString& id, int code)
{
    m_newsId = id;
    m_newsCode = code;
}

QStringList WebService::requestPaths() const
{
    QStringList paths;
    for (const LoggedRequest& request : m_log)
        paths << request.path;
    return paths;
}

void WebService::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_buffers.insert(socket, {});
        // Each socket gets an empty buffer first; onReadable ignores any socket that has no
        // buffer.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // deleteLater rather than delete, because the socket is still emitting this signal.
            socket->deleteLater();
        });
    }
}

void WebService::onReadable(QTcpSocket* socket)
{
    auto found = m_buffers.find(socket);
    if (found == m_buffers.end())
        return;
    // A request can arrive in several chunks, so the new bytes are added to what came before, and
    // takeRequest is tried on the whole buffer.
    found->append(socket->readAll());
    bool malformed = false;
    const std::optional<HttpRequest> request = takeRequest(*found, malformed);
    if (malformed) {
        socket->write(httpResponse(400, kHtml, documents::plainPage(QStringLiteral("Bad request"))));
        // The buffer stays until the disconnected handler removes it along with the socket.
        socket->disconnectFromHost();
        return;
    }
    if (request) {
        // One request per connection: every answer closes it.
        m_buffers.remove(socket);
        serve(socket, *request);
    }
}

void WebService::serve(QTcpSocket* socket, const HttpRequest& request)
{
    LoggedRequest logged{request.method, request.path, request.query, request.form, request.body};
    m_log.append(logged);
    emit requestLogged(logged);
    // A path with no script gets a default Script, which answers Normal with amount 0.
    const Script script = m_scripts.value(request.path);
    send(socket, route(request), script);
}

WebService::Reply WebService::route(const HttpRequest& request)
{
    const QString& path = request.path;
    const FormPairs& form = request.form;
    if (path == QLatin1String("/config.xml")) {
        // Overrides replace the service's own address element by element. An override with an
        // empty url leaves that element out of the document.
        QMap<QString, QString> addresses = documents::ownAddresses(base());
        for (auto it = m_addressOverrides.cbegin(); it != m_addressOverrides.cend(); ++it)
            addresses[it.key()] = it.value();
        return {200, kXml, documents::configuration(base(), addresses, m_languages)};
    }
    if (path == QLatin1String("/login"))
        return login(request);
    if (path == QLatin1String("/software"))
        return {200, kXml,
                documents::software(m_software ? &*m_software : nullptr, m_latestFirmware, m_latestSoftware, base())};
    if (path == QLatin1String("/firmware"))
        return firmwareCheck(request);
    if (path == QLatin1String("/download")) {
        // The image is chosen by the form field "id", not by the path. An unknown or missing id
        // gets a 404.
        const auto image = m_images.constFind(formValue(form, QStringLiteral("id")));
        if (image == m_images.cend())
            return {404, kHtml, documents::plainPage(QStringLiteral("No such firmware"))};
        return {200, "application/octet-stream", *image};
    }
    if (path == QLatin1String("/doc"))
        return {200, kXml,
                documents::documentVersion(m_docVersion, m_archiveUrl.isEmpty() ? base() + QStringLiteral("/doc.zip")
                                                                                : m_archiveUrl)};
    if (path == QLatin1String("/news"))
        return {200, kXml, documents::announcement(m_newsId, m_newsCode)};
    if (path == QLatin1String("/doc.zip"))
        return {200, "application/zip", m_archive};
    if (path == QLatin1String("/notes.html"))
        return {200, kHtml, documents::releaseNotesPage(QStringLiteral("Release notes"))};
    if (path == QLatin1String("/info")) {
        const QUrlQuery query(request.query);
        const QString id = query.queryItemValue(QStringLiteral("id"));
        // Only type "1" gives the announcement page; any other or missing type gives firmware
        // notes for the id.
        if (query.queryItemValue(QStringLiteral("type")) == QLatin1String("1"))
            return {200, kHtml, documents::announcementPage(id, query.queryItemValue(QStringLiteral("language")))};
        return {200, kHtml, documents::releaseNotesPage(QStringLiteral("Firmware notes %1").arg(id))};
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // For example, "/help/en_US/index.html" splits into three parts and gives helpPage("en_US",
    // "index"), because section keeps the text before the first dot.
    if (parts.size() == 3 && parts[0] == QLatin1String("help"))
        return {200, kHtml, documents::helpPage(parts[1], parts[2].section(QLatin1Char('.'), 0, 0))};
    if (parts.size() == 2 && (parts[0] == QLatin1String("register") || parts[0] == QLatin1String("forgot") ||
                              parts[0] == QLatin1String("download")))
        return {200, kHtml, documents::plainPage(parts[0] + QLatin1Char(' ') + parts[1])};
    return {404, kHtml, documents::plainPage(QStringLiteral("Not found"))};
}

WebService::Reply WebService::firmwareCheck(const HttpRequest& request)
{
    const QString series = formValue(request.form, QStringLiteral("series"));
    // Only a "debug" value of exactly "1" takes the debug path; anything else is an ordinary check
    // of the series' offer.
    if (formValue(request.form, QStringLiteral("debug")) != QLatin1String("1")) {
        const auto offer = m_firmware.constFind(series);
        return {200, kXml, documents::firmware(offer == m_firmware.cend() ? nullptr : &*offer)};
    }
    // An empty debug user accepts no one, even when the form also sends an empty user and
    // password.
    const bool accepted = !m_debugUser.isEmpty() && formValue(request.form, QStringLiteral("user")) == m_debugUser &&
                          formValue(request.form, QStringLiteral("password")) == m_debugPassword;
    const auto offer = m_debugFirmware.constFind(series);
    return {200, kXml, documents::debugFirmware(accepted, offer == m_debugFirmware.cend() ? nullptr : &*offer)};
}

WebService::Reply WebService::login(const HttpRequest& request)
{
    // Busy is checked before the account, so while busy every login gets 4002, even with valid
    // credentials.
    if (m_busy)
        return {200, kXml, documents::loginFailure(4002)};
    const auto account = m_accounts.constFind(formValue(request.form, QStringLiteral("email")));
    if (account == m_accounts.cend() || account->passwordMd5 != formValue(request.form, QStringLiteral("password")))
        return {200, kXml, documents::loginFailure(3001)};
    if (!account->activated)
        return {200, kXml, documents::loginFailure(1002)};
    ++m_logins;
    // For example, the third successful login on port 8080 gets the token "tok3x8080", so tokens
    // differ between logins and between services.
    m_lastToken = QStringLiteral("tok%1x%2").arg(m_logins).arg(port());
    return {200, kXml, documents::loginSuccess(m_lastToken)};
}

void WebService::send(QTcpSocket* socket, const Reply& reply, const Script& script)
{
    QByteArray body = reply.body;
    int status = reply.status;
    // Each answer adjusts the routed reply. The content type always stays the routed one, whatever
    // body replaces it.
    switch (script.answer) {
    case Answer::Normal:
    case Answer::Late:
        break;
    case Answer::PercentEncoded:
        body = body.toPercentEncoding();
        break;
    case Answer::ExpiredLogin:
        body = documents::withExpiredLogin(body);
        break;
    case Answer::Empty:
        body.clear();
        break;
    case Answer::NotXml:
        body = "this is not a document <<<";
        break;
    case Answer::Nested:
        // For example, amount 3 gives "<a><a><a></a></a></a>".
        body = QByteArray("<a>").repeated(script.amount) + QByteArray("</a>").repeated(script.amount);
        break;
    case Answer::Oversized:
        // A body of 300 bytes with amount 1000 gets 700 trailing spaces; a body already at or
        // above amount is left as it is.
        if (body.size() < script.amount)
            body.append(QByteArray(script.amount - body.size(), ' '));
        break;
    case Answer::HttpError:
        status = script.amount > 0 ? static_cast<int>(script.amount) : 500;
        body = documents::plainPage(QStringLiteral("Server error"));
        break;
    case Answer::HangUp:
        // Abort closes the socket at once without writing anything. The disconnected handler then
        // deletes the socket.
        socket->abort();
        return;
    case Answer::Silent:
        return; // the client gives up by itself
    }
    const QByteArray response = httpResponse(status, reply.contentType, body);
    // A Late answer can fire after the client has closed the socket and it has been deleted. The
    // guard becomes null in that case, and the write is skipped.
    const QPointer<QTcpSocket> guarded(socket);
    auto write = [guarded, response] {
        if (!guarded)
            return;
        guarded->write(response);
        guarded->disconnectFromHost();
    };
    if (script.answer == Answer::Late)
        QTimer::singleShot(std::chrono::milliseconds(script.amount), this, write);
    else
        write();
}

} // namespace websim
