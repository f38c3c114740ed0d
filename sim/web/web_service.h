#pragma once

#include "sim/web/http_exchange.h"
#include "sim/web/web_documents.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <optional>

namespace websim {

// How a route answers. Every route answers Normal until told otherwise.
enum class Answer {
    Normal,
    PercentEncoded, // the whole body percent-encoded ("<" as %3C ...)
    ExpiredLogin,   // the normal document with root/code "-1"
    Empty,          // status 200, no body
    NotXml,         // status 200, a body that is not a document
    Oversized,      // the normal body padded to `amount` bytes
    Late,           // the normal answer after `amount` milliseconds
    HttpError,      // status `amount` (500 when 0) with a short body
    HangUp,         // the connection closed without an answer
    Silent,         // no answer, the connection held open
    Nested,         // status 200, a document of elements nested `amount` deep in place of the normal one
};

// One request as the service received it.
struct LoggedRequest
{
    QByteArray method;
    QString path;
    QString query;
    FormPairs form;
    QByteArray body; // as sent
};

// The maker's web service, played locally for tests and the demo: an HTTP/1.1 server on 127.0.0.1 whose configuration
// document names its own routes. Routes: /config.xml, /login, /software, /firmware, /doc, /news (form posts with XML
// replies), /doc.zip (the document archive), /notes.html, /info?id=&type=&language= (release notes and
// announcements), /help/<language>/<page>.html, /register/<language>, /forgot/<language>, /download/<name>.
// Everything runs on the thread that owns the object.
class WebService : public QObject
{
    Q_OBJECT
public:
    explicit WebService(QObject* parent = nullptr);
    ~WebService() override;

    // Listens on 127.0.0.1 (port 0: any free one).
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:PORT" and the address of the configuration document.
    QString base() const;
    QUrl configUrl() const;

    void setAnswer(const QString& route, Answer answer, qint64 amount = 0);

    // The configuration document: an element's address (empty leaves the element out) and the help languages.
    void setConfigAddress(const QString& element, const QString& url);
    void setHelpLanguages(const QStringList& languages);

    // Members: the password is kept as the MD5 text the client sends; an account not activated is refused with 1002,
    // a wrong password with 3001, every login while busy with 4002.
    void addAccount(const QString& email, const QString& password, bool activated = true);
    void setLoginBusy(bool busy);
    // The token of the last successful login ("" before one).
    QString lastToken() const { return m_lastToken; }

    void setSoftwareOffer(std::optional<SoftwareOffer> offer);
    void setLatestVersions(const QString& firmware, const QString& software);
    // The firmware offered for a module series ("t6_gps", ...); nullopt offers none.
    void setFirmwareOffer(const QString& series, std::optional<FirmwareOffer> offer);
    // The image a firmware download (a form post to /download with "id") gets for a file id; an unknown id gets 404.
    void setFirmwareImage(const QString& fileId, const QByteArray& image);
    // Offers image as the series' firmware at version ("a.b.c.d"): the offer announces the image's size and MD5 and
    // names it by a file id of the series; returns the offer.
    FirmwareOffer offerFirmwareImage(const QString& series, const QString& version, const QByteArray& image);
    // The debug-firmware check (a /firmware post with "debug" 1) accepts this user and password and offers the
    // debug firmware of a series; any other pair gets code 1.
    void setDebugAccount(const QString& user, const QString& password);
    void setDebugFirmwareOffer(const QString& series, std::optional<FirmwareOffer> offer);
    // The newest document version and its archive (served at /doc.zip); version 0: the documents are current.
    void setDocumentOffer(int version, const QByteArray& archive);
    void setArchiveUrl(const QString& url);
    // The announcement (id, code); code 0 means none.
    void setAnnouncement(const QString& id, int code);

    const QList<LoggedRequest>& requests() const { return m_log; }
    // The paths of the requests so far, in order.
    QStringList requestPaths() const;
    void clearLog() { m_log.clear(); }

signals:
    void requestLogged(const websim::LoggedRequest& request);

private:
    struct Script
    {
        Answer answer = Answer::Normal;
        qint64 amount = 0;
    };
    struct Reply
    {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
    };

    void onNewConnection();
    void onReadable(QTcpSocket* socket);
    void serve(QTcpSocket* socket, const HttpRequest& request);
    Reply route(const HttpRequest& request);
    Reply login(const HttpRequest& request);
    Reply firmwareCheck(const HttpRequest& request);
    void send(QTcpSocket* socket, const Reply& reply, const Script& script);

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QString, Script> m_scripts;
    QMap<QString, QString> m_addressOverrides;
    QStringList m_languages{QStringLiteral("en_US"), QStringLiteral("zh_CN")};
    struct Account
    {
        QString passwordMd5;
        bool activated = true;
    };
    QHash<QString, Account> m_accounts;
    bool m_busy = false;
    int m_logins = 0;
    QString m_lastToken;
    std::optional<SoftwareOffer> m_software;
    QString m_latestFirmware;
    QString m_latestSoftware;
    QHash<QString, FirmwareOffer> m_firmware;
    QHash<QString, QByteArray> m_images;
    QString m_debugUser;
    QString m_debugPassword;
    QHash<QString, FirmwareOffer> m_debugFirmware;
    int m_docVersion = 0;
    QByteArray m_archive;
    QString m_archiveUrl;
    QString m_newsId = QStringLiteral("1");
    int m_newsCode = 1;
    QList<LoggedRequest> m_log;
};

// The value of a form key ("" when absent).
QString formValue(const FormPairs& form, const QString& key);

} // namespace websim
