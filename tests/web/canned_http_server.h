#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

// An HTTP server on 127.0.0.1 that answers every request with one fixed body: for replies the local web service
// does not script (a document without a field, an empty field).
class CannedHttpServer : public QTcpServer
{
public:
    explicit CannedHttpServer(QByteArray body)
        : m_body(std::move(body))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    const qsizetype end = m_request.indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    socket->disconnectFromHost();
                    m_request.clear();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/login").arg(serverPort()); }

private:
    QByteArray m_body;
    QByteArray m_request;
};
