#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace websim {

// What the service offers, as its replies state it.
struct SoftwareOffer
{
    QString version;  // "a.b.c.d"
    QString status;   // "0" optional, "1" mandatory, "2" the running version is disabled
    QString noteUrl;  // empty: the service's own notes page
    QString download; // empty: the service's own download address
};

struct FirmwareOffer
{
    QString version; // "a.b.c.d"
    QString fileId;
    int size = 0;
    QString checksum;
    QString id = QStringLiteral("7");
};

// The XML and HTML the service answers with; base is the service's own address ("http://127.0.0.1:PORT").
namespace documents {

// The configuration document: each element's address, by element name; an element without an address is left out.
QByteArray configuration(const QString& base, const QMap<QString, QString>& addresses, const QStringList& languages);
// The default addresses of the configuration document: the service's own routes.
QMap<QString, QString> ownAddresses(const QString& base);

QByteArray loginSuccess(const QString& token);
QByteArray loginFailure(int errorCode);
QByteArray software(const SoftwareOffer* offer, const QString& latestFirmware, const QString& latestSoftware,
                    const QString& base);
QByteArray firmware(const FirmwareOffer* offer);
// The debug-firmware check: code 0 and the offer (an empty f0 without one) when accepted, else code 1 alone.
QByteArray debugFirmware(bool accepted, const FirmwareOffer* offer);
QByteArray documentVersion(int version, const QString& archiveUrl);
QByteArray announcement(const QString& id, int code);

// The same document with root/code "-1" (the login is no longer valid) as the first child of its root.
QByteArray withExpiredLogin(const QByteArray& document);

// HTML pages: an announcement or release notes (with links of several schemes), a help page, a plain page.
QByteArray announcementPage(const QString& id, const QString& language);
QByteArray releaseNotesPage(const QString& title);
QByteArray helpPage(const QString& language, const QString& page);
QByteArray plainPage(const QString& title);

} // namespace documents
} // namespace websim
