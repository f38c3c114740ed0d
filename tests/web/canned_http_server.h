#pragma once

#include <QByteArray>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// An HTTP server on 127.0.0.1 that answers from fixed bodies: for replies the local web service does not script (a
// document without a field, an empty field, a page that names local files). It keeps the paths it was asked for.
class CannedHttpServer : public QTcpServer
{
public:
    // Every request gets body.
    explicit CannedHttpServer(QByteArray body)
        : CannedHttpServer(QMap<QByteArray, QByteArray>{{QByteArray(), std::move(body)}})
    {
    }

    // A request for a path in bodies gets its body; any other gets the body of the empty path, or 404 without one.
    explicit CannedHttpServer(QMap<QByteArray, QByteArray> bodies)
        : m_bodies(std::move(bodies))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    const qsizetype end = request->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
                    const QByteArray path = words.size() > 1 ? words.at(1) : QByteArray();
                    m_paths << path;
                    request->clear();
                    answer(socket, path);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    QString url() const { return base() + QStringLiteral("/login"); }
    const QList<QByteArray>& paths() const { return m_paths; }

private:
    void answer(QTcpSocket* socket, const QByteArray& path)
    {
        const auto found = m_bodies.constFind(path);
        const auto fallback = m_bodies.constFind(QByteArray());
        if (found == m_bodies.constEnd() && fallback == m_bodies.constEnd()) {
            socket->write("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        const QByteArray& body = found != m_bodies.constEnd() ? *found : *fallback;
        const QByteArray type = path.endsWith(".html") ? "text/html" : path.endsWith(".png") ? "image/png" : "text/xml";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    QMap<QByteArray, QByteArray> m_bodies;
    QList<QByteArray> m_paths;
};
