/*
 * Caps the size of network replies by aborting them from their own signals, and marks an aborted
 * reply with a dynamic property. replySucceeded checks that mark before the transport error, so a
 * cut reply fails without a second, generic log line.
 */
#include "web/web_client/reply_limit.h"

#include "link/console_log.h"

namespace web {

namespace {

const char* const kOverLimit = "veltroOverLimit";

void abortOver(QNetworkReply* reply, qint64 bytes, qint64 maxBytes)
{
    // The property makes the abort and its log line happen once per reply, whichever signal
    // crosses the limit first.
    if (bytes <= maxBytes || reply->property(kOverLimit).toBool())
        return;
    reply->setProperty(kOverLimit, true);
    debugPrint(3, "Network", "Reply larger than %lld bytes, dropped", static_cast<long long>(maxBytes));
    reply->abort();
}

} // namespace

void limitReplySize(QNetworkReply* reply, qint64 maxBytes)
{
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            abortOver(reply, length.toLongLong(), maxBytes);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        // total is -1 while the length is unknown, and received bytes then decide.
        abortOver(reply, std::max(received, total), maxBytes);
    });
}

bool isOverLimit(const QNetworkReply* reply)
{
    return reply->property(kOverLimit).toBool();
}

bool replySucceeded(const QNetworkReply* reply, const char* purpose)
{
    if (isOverLimit(reply))
        return false;
    if (reply->error() != QNetworkReply::NoError) {
        debugPrint(3, "Network", "%s failed: error %d", purpose, int(reply->error()));
        return false;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        debugPrint(3, "Network", "%s failed: HTTP status %d", purpose, status.toInt());
        return false;
    }
    return true;
}

} // namespace web
