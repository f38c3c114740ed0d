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

// Every reply may carry root/root/code "-1": the login is no longer valid (root/root/msg says why, printable).
bool isLoginExpired(const QDomElement& root, QString* message);

// The document check: the offered version (0: the installed documents are current) and the archive's address.
struct DocInfoReply
{
    int version = 0;
    QString url;
};
DocInfoReply readDocInfoReply(const QDomElement& root);

// The announcement check: the announcement page's address ("" when none usable) and the announcement's code.
struct NewsLetterReply
{
    QString address;
    int version = 0;
};
NewsLetterReply readNewsLetterReply(const QDomElement& root);

// The login: any root/code but "0" or blank is the token; otherwise root/error_code (0 when it is no number).
struct LoginReply
{
    QString code; // the token when logged in
    bool loggedIn = false;
    int errorCode = 0;
};
LoginReply readLoginReply(const QDomElement& root);

} // namespace web
