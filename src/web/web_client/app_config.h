#pragma once

#include <QString>
#include <QVariant>

namespace web {

// "app.conf" in the working folder (INI): per series and program version a group "AppConfig_<series>_<software>"
// holding the installed document version ("doc_version") and the announcement last marked read ("news_version").

QString appConfigGroup();
// The key's value in this version's group; an invalid value when absent.
QVariant appConfigValue(const QString& key);
// Writes the key and checks that it reached the file; false after a log line when it did not.
bool setAppConfigValue(const QString& key, const QVariant& value);

} // namespace web
