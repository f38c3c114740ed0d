#pragma once

#include <QByteArray>
#include <QString>

namespace web {

// A text from the web service made safe to print: control characters (escape sequences, line breaks) dropped.
QString printableText(const QString& text);
QByteArray printableLocal8Bit(const QString& text);

} // namespace web
