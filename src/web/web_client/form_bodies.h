#pragma once

#include <QByteArray>
#include <QString>

namespace web {

// The form bodies of the web queries, pairs in the service's order, each key and value percent-encoded UTF-8.

// hwid, firmware, series, ssid, software: the module's record texts, its series name, the login token and the
// program's major.minor.
QByteArray firmwareCheckBody(int moduleId);
// ssid, series, software: the software and announcement checks.
QByteArray versionCheckBody();
// ssid, series, software, doc: the document check with the installed document version.
QByteArray documentCheckBody(const QString& docVersion);

} // namespace web
