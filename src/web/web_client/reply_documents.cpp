/*
 * Reads results out of the web service's XML reply documents into the plain structs the client
 * passes on. Each reader walks fixed child-element paths below the document element, and a missing
 * element reads as empty text, so a short or foreign reply gives empty or zero fields rather than
 * an error. Version texts are packed by packedVersion, and page addresses are kept only when they
 * pass webAddressOrEmpty.
 */
#include "web/web_client/reply_documents.h"

#include "core/app_model.h"
#include "web/web_client/console_text.h"
#include "web/web_client/version_text.h"
#include "web/web_client/web_address.h"

namespace web {

namespace {

QString textAt(const QDomElement& root, std::initializer_list<const char*> path)
{
    // firstChildElement on a null element gives a null element, so a missing step anywhere makes
    // the whole path read as "".
    QDomElement element = root;
    for (const char* name : path)
        element = element.firstChildElement(QLatin1String(name));
    return element.text();
}

} // namespace

int numberIn(const QString& text)
{
    // Surrounding blanks are dropped first, so " 12 " reads 12; "12a" and "" read 0, the value
    // toInt gives on failure.
    return text.trimmed().toInt();
}

QString infoPageAddress(const QString& id, int type)
{
    qAppModel* model = qAppModel::instance();
    // The firmware reader asks for type 0 and the announcement reader for type 1.
    const QString address = model->value("query_info_url") + QStringLiteral("?id=") + id +
                            QStringLiteral("&type=%1").arg(type) + QStringLiteral("&language=") +
                            model->value("language");
    return webAddressOrEmpty(address, "information page");
}

FirmwareDataInfo readFirmwareReply(const QDomElement& root, int moduleId)
{
    FirmwareDataInfo info;
    info.moduleId = moduleId;
    const QDomElement latest = root.firstChildElement(QStringLiteral("latest"));
    const QDomElement file = latest.firstChildElement(QStringLiteral("files")).firstChildElement(QStringLiteral("f0"));
    // An empty f0 means no firmware is offered, and the result then carries only moduleId.
    if (file.text().isEmpty())
        return info;
    info.version = packedVersion(latest.firstChildElement(QStringLiteral("ver")).text());
    info.fileId = file.text();
    info.checksum = file.attribute(QStringLiteral("checksum"));
    info.infoUrl = infoPageAddress(latest.firstChildElement(QStringLiteral("id")).text(), 0);
    info.size = numberIn(file.attribute(QStringLiteral("size")));
    return info;
}

SoftwareReply readSoftwareReply(const QDomElement& root)
{
    SoftwareReply reply;
    reply.latestFirmware = textAt(root, {"latest", "firmware"});
    reply.latestSoftware = textAt(root, {"latest", "software"});
    // The latest texts are read even when nothing is offered; every other field is read only for
    // code "1".
    reply.offered = textAt(root, {"code"}) == QLatin1String("1");
    if (!reply.offered)
        return reply;
    reply.note = textAt(root, {"note"});
    reply.url = textAt(root, {"url"});
    reply.status = textAt(root, {"status"});
    reply.ver = textAt(root, {"ver"});
    reply.disabled = reply.status == QLatin1String("2");
    reply.info.version = packedVersion(reply.ver);
    reply.info.note = webAddressOrEmpty(reply.note, "release notes");
    reply.info.url = webAddressOrEmpty(reply.url, "download");
    reply.info.mustUpdate = reply.status == QLatin1String("1");
    return reply;
}

bool isLoginExpired(const QDomElement& root, QString* message)
{
    // The marker lies one level down, in a child named root of the document element.
    const QDomElement marker = root.firstChildElement(QStringLiteral("root"));
    if (marker.firstChildElement(QStringLiteral("code")).text() != QLatin1String("-1"))
        return false;
    if (message != nullptr)
        *message = printableText(marker.firstChildElement(QStringLiteral("msg")).text());
    return true;
}

DocInfoReply readDocInfoReply(const QDomElement& root)
{
    DocInfoReply reply;
    reply.version = numberIn(root.firstChildElement(QStringLiteral("code")).text());
    if (reply.version != 0)
        reply.url = root.firstChildElement(QStringLiteral("url")).text();
    return reply;
}

NewsLetterReply readNewsLetterReply(const QDomElement& root)
{
    NewsLetterReply reply;
    reply.address = infoPageAddress(root.firstChildElement(QStringLiteral("id")).text(), 1);
    reply.version = numberIn(root.firstChildElement(QStringLiteral("code")).text());
    return reply;
}

LoginReply readLoginReply(const QDomElement& root)
{
    LoginReply reply;
    reply.code = root.firstChildElement(QStringLiteral("code")).text();
    // Any non-blank code other than "0" counts as a token; error_code is read only when this
    // fails, so it stays 0 when logged in.
    reply.loggedIn = reply.code != QLatin1String("0") && !reply.code.trimmed().isEmpty();
    if (reply.loggedIn)
        return reply;
    bool number = false;
    const int errorCode = root.firstChildElement(QStringLiteral("error_code")).text().trimmed().toInt(&number);
    reply.errorCode = number ? errorCode : 0;
    return reply;
}

} // namespace web
