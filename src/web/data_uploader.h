#pragma once

#include "core/singleton.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <array>

// The web client: one network manager for every request to the web service, one reply slot and one finished flag
// per request kind, and the results as signals on the GUI thread. This build sends the server configuration request
// (kind 0) and reads its reply; the other kinds are added with the web services.
class DataUploader : public QObject, public SingletonEx<DataUploader>
{
    Q_OBJECT
public:
    static constexpr int kRequestKinds = 36;
    static constexpr int kServerConfig = 0;

    explicit DataUploader(QObject* parent = nullptr);
    ~DataUploader() override;

    // GET of the application model's "request_xml_url"; the outcome arrives as serverAddressStatus.
    void requestServerConfig();
    // True once a server configuration document that names the login service was read.
    bool hasServerConfig() const { return configReady; }
    // Every request kind counts as finished again.
    void resetReplyFlags();
    bool isReplyFinishedFor(int kind) const;

signals:
    // 0: the server configuration was read and its addresses stored; 1: no usable server configuration.
    void serverAddressStatus(int status);
    void showNewsLetter(QString url, int version);
    void currentVersionDisabled();

public slots:
    void onReplyFinished(QNetworkReply* reply);
    void networkError(QNetworkReply::NetworkError code);

private:
    void send(int kind, const QString& address);
    void handleServerConfig(const QByteArray& body, bool failed);

    QNetworkAccessManager networkManager;
    std::array<QNetworkReply*, kRequestKinds> replySlots{};
    int pendingDocVersion = 0;
    std::array<bool, kRequestKinds> isReplyFinished{};
    bool configReady = false;
};
