#pragma once

#include "ui/allowed_page.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a page's trial is asked and answers. The program writes a request to the trial program's standard input and
// reads its answer from its standard output (page_trial.h runs it, page_trial_main.cpp is the program).
namespace pagetrial {

// The widest a page is tried at, and the most widths a request names: the program's panes are a few hundred pixels.
inline constexpr int kMaxWidth = 4096;
inline constexpr int kMaxWidths = 4;
// The largest request read: a page of the web service at its limit (2 MiB, as UTF-16) with room for the rest.
inline constexpr qint64 kMaxRequestBytes = 8 * 1024 * 1024;

// How the trial program ends when it did not answer: past its processor time, past its memory, or given no request.
inline constexpr int kExitOverTime = 3;
inline constexpr int kExitOverMemory = 4;
inline constexpr int kExitNoRequest = 5;

// The trial program's limits, as its arguments give them: "--cpu-seconds N --memory-mb M".
struct Limits
{
    int cpuSeconds = 1;
    int memoryMb = 512;
};
QStringList arguments(const Limits& limits);
std::optional<Limits> limitsOf(const QStringList& arguments);

struct Request
{
    QString html;
    PageOrigin origin;
    QString font;      // the view's font, as QFont::toString() writes it
    QList<int> widths; // the widths the view may lay the page out at
};

// A digest of request that two requests share only when they are the same (BLAKE2b of each part, lengths given).
QByteArray digest(const Request& request);

// The bytes of request, and request read back from them (none, with why, when they are no request).
QByteArray encode(const Request& request);
std::optional<Request> decode(const QByteArray& bytes, QString& why);

// The answer of a trial that ended: the page's height at each width tried, in order.
QByteArray answer(const QList<int>& heights);
// The heights an answer gives for widths widths, or none when it is no such answer.
std::optional<QList<int>> heightsOf(const QByteArray& answer, qsizetype widths);

} // namespace pagetrial
