/*
 * Turns a page trial's request into the bytes sent to the trial program and back, gives it a
 * digest under which verdicts are kept, builds and reads the limit arguments, and writes and
 * parses the one-line heights answer. encode and decode must agree on field order, stream version
 * and byte order, and digest hashes the same fields. heightsOf accepts only what answer writes,
 * with one height per width asked for.
 */
#include "ui/page_trial_request.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

namespace pagetrial {

namespace {

constexpr quint32 kMagic = 0x56505432; // "VPT2"
const QByteArray kAnswerStart = QByteArrayLiteral("heights");

} // namespace

// The order is the one limitsOf demands: limits {2, 512} give "--cpu-seconds 2 --memory-mb 512".
QStringList arguments(const Limits& limits)
{
    return {QStringLiteral("--cpu-seconds"), QString::number(limits.cpuSeconds), QStringLiteral("--memory-mb"),
            QString::number(limits.memoryMb)};
}

std::optional<Limits> limitsOf(const QStringList& arguments)
{
    // Exactly four words in this fixed order; an extra, missing or swapped argument is refused.
    if (arguments.size() != 4 || arguments.at(0) != QLatin1String("--cpu-seconds") ||
        arguments.at(2) != QLatin1String("--memory-mb"))
        return std::nullopt;
    bool cpuOk = false;
    bool memoryOk = false;
    const Limits limits{arguments.at(1).toInt(&cpuOk), arguments.at(3).toInt(&memoryOk)};
    // toInt fails on anything but a number that fits an int, and zero or negative limits are
    // refused, so setrlimit never gets a limit of 0.
    if (!cpuOk || !memoryOk || limits.cpuSeconds < 1 || limits.memoryMb < 1)
        return std::nullopt;
    return limits;
}

QByteArray digest(const Request& request)
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    const auto addNumber = [&hash](qint64 number) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&number), sizeof number));
    };
    // Each text is hashed after its length, so "ab" then "c" and "a" then "bc" give different
    // digests.
    const auto addText = [&](QStringView text) {
        addNumber(text.size());
        // The raw UTF-16 units, two bytes each, in the machine's own order.
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    };
    addText(request.html);
    addText(request.origin.page.toString(QUrl::FullyEncoded));
    addNumber(request.origin.folders.size());
    for (const QString& folder : request.origin.folders)
        addText(folder);
    addNumber(request.origin.webPictures ? 1 : 0);
    addText(request.font);
    addNumber(request.widths.size());
    for (const int width : request.widths)
        addNumber(width);
    return hash.result();
}

QByteArray encode(const Request& request)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out.setByteOrder(QDataStream::LittleEndian); // the text as it is in memory: no byte swapped
    out << kMagic << request.html << request.origin.page << request.origin.folders << request.origin.webPictures
        << request.font << request.widths;
    return bytes;
}

std::optional<Request> decode(const QByteArray& bytes, QString& why)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 magic = 0;
    Request request;
    in >> magic >> request.html >> request.origin.page >> request.origin.folders >> request.origin.webPictures >>
        request.font >> request.widths;
    // atEnd refuses trailing bytes, so a request with more after its fields is no request.
    if (in.status() != QDataStream::Ok || magic != kMagic || !in.atEnd()) {
        why = QStringLiteral("no page's request");
        return std::nullopt;
    }
    if (request.widths.isEmpty() || request.widths.size() > kMaxWidths) {
        why = QStringLiteral("%1 widths").arg(request.widths.size());
        return std::nullopt;
    }
    for (const int width : std::as_const(request.widths)) {
        if (width < 1 || width > kMaxWidth) {
            why = QStringLiteral("a width of %1 px").arg(width);
            return std::nullopt;
        }
    }
    return request;
}

// Heights {120, 340} give "heights 120 340" and a newline.
QByteArray answer(const QList<int>& heights)
{
    QByteArray line = kAnswerStart;
    for (const int height : heights)
        line += ' ' + QByteArray::number(height);
    return line + '\n';
}

std::optional<QList<int>> heightsOf(const QByteArray& answer, qsizetype widths)
{
    if (!answer.endsWith('\n'))
        return std::nullopt;
    // A doubled space leaves an empty word, which toInt refuses below.
    const QList<QByteArray> words = answer.chopped(1).split(' ');
    // One word more than there are widths: two widths need "heights" and two numbers.
    if (words.size() != widths + 1 || words.first() != kAnswerStart)
        return std::nullopt;
    QList<int> heights;
    for (qsizetype i = 1; i < words.size(); ++i) {
        bool ok = false;
        const int height = words.at(i).toInt(&ok);
        if (!ok || height < 0)
            return std::nullopt;
        heights.append(height);
    }
    return heights;
}

} // namespace pagetrial
