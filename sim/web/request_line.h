#pragma once

#include "sim/web/web_service.h"

#include <QString>

namespace websim {

// The log line of a request: method, path, query and the form pairs in order; secrets (password, ssid) as "***" and
// control characters dropped, so a line never spans two.
QString requestLine(const LoggedRequest& request);

// "kind" or "kind:amount" as an answer ("late:2000", "http-error:503", "percent"); false when unknown.
bool parseAnswer(const QString& text, Answer& answer, qint64& amount);

} // namespace websim
