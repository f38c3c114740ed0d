#pragma once

#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>

namespace web {

inline constexpr qint64 kMaxXmlReplyBytes = 1024 * 1024;
inline constexpr qint64 kMaxArchiveBytes = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxPageBytes = 2LL * 1024 * 1024;
inline constexpr std::chrono::milliseconds kTransferTimeout{30000};

// Aborts the reply once it announces or delivers more than maxBytes; the reply then finishes with an error and
// isOverLimit tells why.
void limitReplySize(QNetworkReply* reply, qint64 maxBytes);
bool isOverLimit(const QNetworkReply* reply);

// Whether a finished reply carries a usable body: no transport error, not cut off, and a 2xx status (for HTTP).
// When it does not, why goes to the log with the purpose named.
bool replySucceeded(const QNetworkReply* reply, const char* purpose);

} // namespace web
