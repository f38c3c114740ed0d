/*
 * Decides where a link in an outside page may lead, and opens web addresses. target resolves href
 * against the page's own address and returns it when isWebLink accepts it. Otherwise helpPage must
 * find a canonical .html or .htm file inside one of the documentation folders, and the link's
 * fragment is carried over. Any other address gives an empty URL and a reason.
 */
#include "ui/page_links.h"

#include "link/console_log.h"
#include "ui/doc_file.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace pagelinks {

bool isWebLink(const QUrl& url)
{
    // Reading the fully encoded form again in strict mode makes an address that only lenient
    // parsing accepts fail isValid.
    const QUrl strict(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    const QString scheme = strict.scheme().toLower();
    return strict.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !strict.host().isEmpty();
}

QString helpPage(const QUrl& url, const QStringList& folders)
{
    if (!url.isLocalFile() || url.toLocalFile().contains(QChar(0)))
        return QString();
    // canonicalFilePath resolves links and "..", and is empty for a file that does not exist, so
    // isFile then fails.
    const QFileInfo page(QFileInfo(url.toLocalFile()).canonicalFilePath());
    const QString suffix = page.suffix().toLower();
    if (!page.isFile() || (suffix != QLatin1String("html") && suffix != QLatin1String("htm")))
        return QString();
    return docfile::folderHolding(folders, page.filePath()).isEmpty() ? QString() : page.filePath();
}

QUrl target(const QString& href, const QUrl& page, const QStringList& folders, QString& why)
{
    const QUrl link(href);
    const QUrl address = page.isEmpty() ? link : page.resolved(link);
    if (isWebLink(address))
        return address;
    // A text of no file looks up no help page, so only web addresses lead anywhere from it.
    const QString path = page.isEmpty() ? QString() : helpPage(address, folders);
    if (path.isEmpty()) {
        why = QStringLiteral("neither a web address nor a help page");
        return QUrl();
    }
    QUrl file = QUrl::fromLocalFile(path);
    // fromLocalFile builds the address from the path alone, so the link's anchor is set again
    // here.
    file.setFragment(address.fragment());
    return file;
}

void openInBrowser(const QUrl& url)
{
    if (isWebLink(url))
        QDesktopServices::openUrl(url);
    else if (!url.isEmpty())
        debugPrint(3, "Web", "Refused link address (not http or https): %s", url.toEncoded().left(200).constData());
}

} // namespace pagelinks
