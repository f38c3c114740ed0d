#pragma once

#include <QByteArray>

namespace web {

// Every "%" followed by two hexadecimal digits becomes that byte; everything else stays, a "%" without two digits
// after it ("%zz", "%4") included. (Qt's decoder takes "%zz" apart.)
QByteArray percentDecoded(const QByteArray& text);

} // namespace web
