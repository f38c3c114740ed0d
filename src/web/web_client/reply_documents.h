#pragma once

#include "web/web_client/web_results.h"

#include <QDomElement>
#include <QString>

namespace web {

// The results the web service's reply documents carry (root: the document element).

// A number in an element's text; 0 when it is not one.
int numberIn(const QString& text);

// The offered firmware, or the empty result for the module when the reply names no file.
FirmwareDataInfo readFirmwareReply(const QDomElement& root, int moduleId);

struct SoftwareReply
{
    QString latestFirmware;
    QString latestSoftware;
    bool offered = false;  // code "1"
    bool disabled = false; // status "2": the running version may no longer be used
    QString ver, note, url, status;
    SoftwareInfo info;
};
SoftwareReply readSoftwareReply(const QDomElement& root);

// "<query_info_url>?id=<id>&type=<type>&language=<language>", or "" when that is no web address.
QString infoPageAddress(const QString& id, int type);

} // namespace web
