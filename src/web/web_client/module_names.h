#pragma once

#include <QString>

// The names of a bus module for the pilot and for the web service.

// The translated name ("Main Controller", "GPS", "Receiver 2.4G", ...); "" for an id that names no module.
QString moduleDisplayName(int id);

// The series text naming the module's firmware on the web service: the application model's "series" with the
// module's suffix ("t6_gps"; the receiver adds "receiver_freq" without its dots). "" for an id that names no module,
// and for the receiver while its frequency is unknown (with a log line).
QString moduleSeriesName(int id);
// The same for a given series and receiver band ("2.4G"), without the application model.
QString moduleSeriesName(int id, const QString& series, QString band);
