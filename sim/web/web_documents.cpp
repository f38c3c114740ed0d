/*
 * Builds the XML and HTML bodies the local web service sends. element and xmlDocument escape text
 * and wrap it in tags, and configuration lists the endpoint addresses in the order kConfigElements
 * fixes. The reply builders produce login, software, firmware, document and announcement results,
 * most of them carrying a code element. withExpiredLogin edits a finished document by inserting a
 * login-expired marker as its root's first child. The page builders wrap fixed HTML text in
 * htmlPage.
 */
#include "sim/web/web_documents.h"

namespace websim::documents {

namespace {

QByteArray escaped(const QString& text)
{
    // toHtmlEscaped replaces <, >, & and the double quote, so the same escaping serves element
    // text and the quoted attribute values below.
    return text.toHtmlEscaped().toUtf8();
}

QByteArray element(const char* name, const QString& text)
{
    return QByteArray("<") + name + '>' + escaped(text) + "</" + name + '>';
}

QByteArray xmlDocument(const char* root, const QByteArray& children)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + '>' + children + "</" + root + ">\n";
}

QByteArray htmlPage(const QString& title, const QByteArray& body)
{
    return "<html><head><meta charset=\"utf-8\"><title>" + escaped(title) + "</title></head><body><h2>" +
           escaped(title) + "</h2>" + body + "</body></html>\n";
}

// The element order of the document the client reads.
const char* const kConfigElements[] = {"Login",        "Register", "ForgotPassword", "SoftInfo", "Firmware",
                                       "WareDownload", "Doc",      "NewsLetter",     "QueryInfo"};

} // namespace

QMap<QString, QString> ownAddresses(const QString& base)
{
    // WIKI_ZUD is the help root; configuration turns it into per-language page lists instead of a
    // plain Url element.
    return {
        {"Login", base + "/login"},       {"Register", base + "/register"}, {"ForgotPassword", base + "/forgot"},
        {"SoftInfo", base + "/software"}, {"Firmware", base + "/firmware"}, {"WareDownload", base + "/download"},
        {"Doc", base + "/doc"},           {"NewsLetter", base + "/news"},   {"QueryInfo", base + "/info"},
        {"WIKI_ZUD", base + "/help"},
    };
}

QByteArray configuration(const QString& base, const QMap<QString, QString>& addresses, const QStringList& languages)
{
    // base is not read; every address comes from the map.
    Q_UNUSED(base);
    QByteArray children;
    for (const char* name : kConfigElements) {
        const QString url = addresses.value(QLatin1String(name));
        // Names with no address, or an empty one, are left out of the document.
        if (!url.isEmpty())
            children += QByteArray("<") + name + '>' + element("Url", url) + "</" + name + '>';
    }
    const QString help = addresses.value(QStringLiteral("WIKI_ZUD"));
    if (!help.isEmpty()) {
        children += "<WIKI_ZUD>";
        for (const char* page : {"page_main", "page_tools", "page_info"}) {
            children += QByteArray("<") + page + '>';
            // mid(5) drops the "page_" prefix, so page_main gives main, and a help root H with
            // language en yields H/en/main.html.
            const QString short_ = QString::fromLatin1(page).mid(5);
            // With no languages each page element stays empty.
            for (const QString& language : languages)
                children += "<page language=\"" + escaped(language) + "\">" +
                            escaped(help + '/' + language + '/' + short_ + ".html") + "</page>";
            children += QByteArray("</") + page + '>';
        }
        children += "</WIKI_ZUD>";
    }
    return xmlDocument("ServerConfig", children);
}

QByteArray loginSuccess(const QString& token)
{
    // On success the code element carries the token itself; a failure puts "0" there and adds the
    // error code.
    return xmlDocument("LoginResult", element("code", token));
}

QByteArray loginFailure(int errorCode)
{
    return xmlDocument("LoginResult", element("code", "0") + element("error_code", QString::number(errorCode)));
}

QByteArray software(const SoftwareOffer* offer, const QString& latestFirmware, const QString& latestSoftware,
                    const QString& base)
{
    QByteArray children = "<latest>" + element("firmware", latestFirmware) + element("software", latestSoftware) +
                          "</latest>";
    // Without an offer only the latest versions go out, under code 0; an offer gets code 1 and
    // falls back to addresses under base for an empty note or download field.
    if (offer == nullptr)
        return xmlDocument("SoftwareInfo", element("code", "0") + children);
    children += element("ver", offer->version);
    children += element("note", offer->noteUrl.isEmpty() ? base + "/notes.html" : offer->noteUrl);
    children += element("url", offer->download.isEmpty() ? base + "/download/veltro" : offer->download);
    children += element("status", offer->status);
    return xmlDocument("SoftwareInfo", element("code", "1") + children);
}

QByteArray firmware(const FirmwareOffer* offer)
{
    // The empty files, ver and id elements keep the document's shape when nothing is offered.
    if (offer == nullptr)
        return xmlDocument("FirmwareInfo", "<latest><files><f0/></files><ver/><id/></latest>");
    const QByteArray f0 = "<f0 checksum=\"" + escaped(offer->checksum) + "\" size=\"" +
                          QByteArray::number(offer->size) + "\">" + escaped(offer->fileId) + "</f0>";
    return xmlDocument("FirmwareInfo", "<latest><files>" + f0 + "</files>" + element("ver", offer->version) +
                                           element("id", offer->id) + "</latest>");
}

QByteArray debugFirmware(bool accepted, const FirmwareOffer* offer)
{
    // An unaccepted request gets code 1 alone; an accepted one gets code 0 followed by the latest
    // block cut from firmware().
    if (!accepted)
        return xmlDocument("FirmwareInfo", element("code", "1"));
    const QByteArray firmwareDocument = firmware(offer);
    const qsizetype start = firmwareDocument.indexOf("<latest>");
    // The end index points past the closing tag: sizeof counts the terminator, so subtracting 1
    // leaves the tag's 9 characters.
    const qsizetype end = firmwareDocument.lastIndexOf("</latest>") + qsizetype(sizeof("</latest>") - 1);
    return xmlDocument("FirmwareInfo", element("code", "0") + firmwareDocument.mid(start, end - start));
}

QByteArray documentVersion(int version, const QString& archiveUrl)
{
    return xmlDocument("DocInfo", element("code", QString::number(version)) + element("url", archiveUrl));
}

QByteArray announcement(const QString& id, int code)
{
    return xmlDocument("NewsInfo", element("id", id) + element("code", QString::number(code)));
}

QByteArray withExpiredLogin(const QByteArray& document)
{
    const QByteArray marker = "<root><code>-1</code><msg>Login expired, please log in again</msg></root>";
    // The search starts after an XML declaration, so the first '<' found opens the root element.
    const qsizetype declarationEnd = document.startsWith("<?") ? document.indexOf("?>") + 2 : 0;
    const qsizetype rootEnd = document.indexOf('>', document.indexOf('<', declarationEnd));
    if (rootEnd < 0 || document[rootEnd - 1] == '/') // no root, or an empty one: every reply here has children
        return document;
    QByteArray out = document;
    // Inserting after the root's '>' makes the marker its first child, e.g. right after
    // "<SoftwareInfo>" and before its code element.
    out.insert(rootEnd + 1, marker);
    return out;
}

QByteArray announcementPage(const QString& id, const QString& language)
{
    // Beside a web link, the body holds file: and javascript: links, which the page's own text
    // names as links that must not open.
    return htmlPage(QStringLiteral("Announcement %1").arg(id),
                    "<p>Language: " + escaped(language) +
                        "</p>"
                        "<p>New firmware for the T6 is out. Read the <a href=\"https://www.example.org/t6/news\">"
                        "news</a>.</p><p>Links that must not open: <a href=\"file:///etc/passwd\">a file</a>, "
                        "<a href=\"javascript:alert(1)\">a script</a>.</p>");
}

QByteArray releaseNotesPage(const QString& title)
{
    // Beside a web link, the notes carry an ftp link.
    return htmlPage(title, "<ul><li>Faster parameter reads.</li><li>Clearer help pages.</li></ul>"
                           "<p><a href=\"https://www.example.org/t6/releases\">All releases</a> · "
                           "<a href=\"ftp://example.org/t6\">ftp</a></p>");
}

QByteArray helpPage(const QString& language, const QString& page)
{
    // The language and page appear only in the title; the body is the same for every help page.
    return htmlPage(QStringLiteral("Help: %1 (%2)").arg(page, language),
                    "<p>The online help of the T6 configuration tool.</p>");
}

QByteArray plainPage(const QString& title)
{
    return htmlPage(title, "<p>This page belongs to the local web service.</p>");
}

} // namespace websim::documents
