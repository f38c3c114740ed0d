#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where a link in an outside page (a help page, an error text, a page of the web service) may lead: a web address,
// which opens in the desktop's browser, or another help page (an .html file) inside the documentation folder, which
// opens in the help pane. Every other address (a local file elsewhere, a program, another scheme) leads nowhere.
namespace pagelinks {

// An http or https address with a host (valid even when read strictly).
bool isWebLink(const QUrl& url);

// The canonical path of the help page url names: a regular .html or .htm file in one of folders (canonical), links
// and ".." resolved; empty otherwise.
QString helpPage(const QUrl& url, const QStringList& folders);

// The address href leads to from the page at page (empty: a text of no file, where only web addresses lead
// anywhere): a web address, or the help page's canonical file address. Empty with why when it leads nowhere allowed.
QUrl target(const QString& href, const QUrl& page, const QStringList& folders, QString& why);

// Opens a web address in the desktop's browser; logs and ignores any other.
void openInBrowser(const QUrl& url);

} // namespace pagelinks
