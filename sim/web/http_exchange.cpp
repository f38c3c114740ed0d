/*
 * Reads HTTP requests from a connection's growing byte buffer and builds complete responses.
 * takeRequest waits for the blank line that ends the headers and reads Content-Length. Only when
 * the whole body is present does it cut the request off the buffer and decode its path and its
 * form through parseForm. httpResponse pairs a status with reasonOf's text.
 */
#include "sim/web/http_exchange.h"

namespace websim {

namespace {

// Requests larger than this are refused; the client sends small forms only.
constexpr qsizetype kMaxRequestBytes = 1 << 20;

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 400:
        return "Bad Request";
    case 503:
        return "Service Unavailable";
    default:
        return status >= 500 ? "Server Error" : "Status";
    }
}

} // namespace

std::optional<HttpRequest> takeRequest(QByteArray& buffer, bool& malformed)
{
    malformed = false;
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        // Without a header end the request is still arriving, unless more than 1 MiB has piled up.
        malformed = buffer.size() > kMaxRequestBytes;
        return std::nullopt;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // Header lines are split on '\n' and trimmed, which also drops the '\r'; the request line must
    // be exactly three space-separated parts.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3) {
        malformed = true;
        return std::nullopt;
    }
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Header names match case-insensitively; a missing header means an empty body, and a
        // repeated one keeps its last value.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            contentLength = line.mid(colon + 1).trimmed().toLongLong(&ok);
            if (!ok || contentLength < 0 || contentLength > kMaxRequestBytes) {
                malformed = true;
                return std::nullopt;
            }
        }
    }
    const qsizetype total = headerEnd + 4 + contentLength;
    // Nothing leaves buffer until the whole request is there, so the caller can call again as
    // bytes arrive, and bytes after total stay for the next request.
    if (buffer.size() < total)
        return std::nullopt;

    HttpRequest request;
    request.method = requestLine[0];
    const QByteArray target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    // Only the path is percent-decoded, e.g. "/a%20b?x=1" gives path "/a b" and query "x=1".
    request.path = QString::fromUtf8(
        QByteArray::fromPercentEncoding(target.left(question < 0 ? target.size() : question)));
    if (question >= 0)
        request.query = QString::fromLatin1(target.mid(question + 1));
    request.body = buffer.mid(headerEnd + 4, contentLength);
    request.form = parseForm(request.body);
    buffer.remove(0, total);
    return request;
}

FormPairs parseForm(const QByteArray& encoded)
{
    FormPairs pairs;
    // Needed because splitting an empty array would yield one empty pair.
    if (encoded.isEmpty())
        return pairs;
    for (const QByteArray& pair : encoded.split('&')) {
        // A piece without '=' becomes a key with an empty value, and '+' is not turned into a
        // space.
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

QByteArray httpResponse(int status, const QByteArray& contentType, const QByteArray& body)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

} // namespace websim
