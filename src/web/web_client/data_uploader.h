#pragma once

#include "core/singleton.h"
#include "web/web_client/login_renewal.h"
#include "web/web_client/web_results.h"

#include <QDomNode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>

// The web client: one network manager for every request to the web service, one reply slot and one finished flag
// per request kind, and every result as a signal on the GUI thread. Links no Qt Widgets: the member login is reached
// through LoginRenewal.
//
// Receivers of the signals may run modal dialogs (a nested event loop in which other replies finish), so the reply
// handler releases the reply, empties its slot and sets its flag before it emits anything.
//
// Every request has a transfer time-out (30 s) and a size limit (XML replies 1 MiB, the archive 64 MiB); a reply that
// fails, is cut off, times out or answers with a non-2xx status takes the empty-reply path of its kind. Addresses are
// used only when they are http or https; any other counts as empty (with a log line).
class DataUploader : public QObject, public SingletonEx<DataUploader>
{
    Q_OBJECT
public:
    static constexpr int kRequestKinds = 36;
    // The request kinds; 1 to 15 are the firmware checks of the module with that id.
    enum DataUploaderRequestType {
        kServerConfig = 0,
        kFirstFirmware = 1,
        kLastFirmware = 15,
        kNewsLetter = 32,
        kDocInfo = 33,
        kDocDownload = 34,
        kSoftwareInfo = 35,
    };

    explicit DataUploader(QObject* parent = nullptr);
    ~DataUploader() override;

    // GET of the application model's "request_xml_url"; the outcome arrives as serverAddressStatus.
    void requestServerConfig();
    // Form posts; the results arrive as signals.
    void requestSoftwareInfo();
    // False (and nothing sent) while this module's check is awaited, while an upload runs, or for an id outside 1 to
    // 15.
    bool requestFirmwareInfo(int moduleId);
    void requestDocInfo();
    void requestNewsLetter();
    // GET of the document archive; a good one is saved beside the program, unpacked into doc/ and its version stored.
    // The download counts as finished (isReplyFinishedFor) once its archive was unpacked or refused.
    void downloadDoc(const QString& url);

    // The installed document version: the one stored in "app.conf" for this program version, else the build's.
    QString docVersion();
    void saveDocVersion(int version);

    // Every request kind counts as finished again.
    void resetReplyFlags();
    bool isReplyFinishedFor(int kind) const;
    // True once a server configuration document that names the login service was read; never cleared.
    bool hasServerConfig() const { return configReady; }

    // Offered minus current at the first of four parts that differ; 1 for an empty or "0" current.
    static int compareVersion(const QString& current, const QString& offered);
    // "a.b.c.d" as a<<24 | b<<16 | c<<8 | d (each part cut to 8 bits).
    static quint32 versionToInt(const QString& text);

    // The kind whose slot holds the reply, or -1.
    int findReplyType(QNetworkReply* reply) const;
    // Stores one online help address from a page element; which: 0 main, 1 tools, 2 info.
    void parseOnlineHelp(const QDomNode& page, int which);

    // The login to renew when a reply says the login is no longer valid (root/code "-1"); none by default. When the
    // object behind it is a QObject, its destruction clears it.
    void setLoginDialog(LoginRenewal* dialog);

    // Where doc.zip is saved and doc/ unpacked: the program's folder unless set.
    void setDocumentTarget(const QString& folder) { m_documentTarget = folder; }
    QString documentTarget() const;
    // Saves one downloaded archive as doc.zip and unpacks it, both on a thread of its own
    // (web/web_client/doc_archive.h: all or nothing); back on this thread a good one's file is removed and its version
    // stored, and kDocDownload counts as finished. An archive that arrives while another is unpacked is dropped
    // (logged).
    void saveDoc(const QByteArray& data);
    bool isUnpacking() const { return m_unpacker != nullptr; }

    // The transfer time-out of later requests (30 s; tests shorten it).
    void setTransferTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

signals:
    // 0: the server configuration was read and its addresses stored; 1: no usable server configuration.
    void serverAddressStatus(int status);
    void softwareCheckResult(SoftwareInfo& info);
    void firmwareCheckResult(FirmwareDataInfo& info);
    // The announcement page's address and the announcement's code (0 and "" when there is none).
    void showNewsLetter(QString url, int version);
    void currentVersionDisabled();
    // The latest firmware text and the software text that matches it, from every readable software reply.
    void latestVersion(QString firmware, QString software);

public slots:
    void onReplyFinished(QNetworkReply* reply);
    void networkError(QNetworkReply::NetworkError code);
    // The archive reply of slot 34, handed on by onReplyFinished.
    void onDownloadFinished();

private:
    bool send(int kind, const QString& address, const QByteArray* form);
    // The kind's outcome when nothing usable came back: its flag set and its empty result emitted.
    void finishEmpty(int kind);
    void handleDocument(int kind, const QByteArray& body);
    void renewLoginIfExpired(const QDomElement& root);
    void handleServerConfig(const QDomElement& root);
    void handleDocInfo(const QDomElement& root);
    void handleNewsLetter(const QDomElement& root);
    void handleFirmware(int kind, const QDomElement& root);
    void handleSoftware(const QDomElement& root);
    LoginRenewal* loginDialog() const;
    void unpackDone(const QString& archive, int version, int result);

    QNetworkAccessManager networkManager;
    std::array<QNetworkReply*, kRequestKinds> replySlots{};
    int pendingDocVersion = 0;
    std::array<bool, kRequestKinds> isReplyFinished{};
    bool configReady = false;

    LoginRenewal* m_login = nullptr;
    QPointer<QObject> m_loginObject;
    bool m_loginIsObject = false;
    QString m_documentTarget;
    std::chrono::milliseconds m_timeout;
    std::unique_ptr<QThread> m_unpacker;
    std::atomic<bool> m_stopUnpacking{false};
};
