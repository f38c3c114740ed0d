#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace websim {

using FormPairs = QList<QPair<QString, QString>>;

// One HTTP/1.1 request as the service reads it: no chunked bodies, the body sized by Content-Length.
struct HttpRequest
{
    QByteArray method;
    QString path;  // without the query
    QString query; // after "?", still encoded
    QByteArray body;
    FormPairs form; // the body's form pairs, in order, decoded
};

// The request at the front of buffer once all of it arrived (it is then removed from buffer); nothing while it is
// incomplete. A request that cannot be read sets malformed.
std::optional<HttpRequest> takeRequest(QByteArray& buffer, bool& malformed);

// "a=1&b=%20x" as pairs, decoded, in order.
FormPairs parseForm(const QByteArray& encoded);

// A complete response that closes the connection.
QByteArray httpResponse(int status, const QByteArray& contentType, const QByteArray& body);

} // namespace websim
