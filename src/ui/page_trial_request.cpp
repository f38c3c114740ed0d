#include "ui/page_trial_request.h"

#include <QDataStream>
#include <QIODevice>

namespace pagetrial {

namespace {

constexpr quint32 kMagic = 0x56505431; // "VPT1"
const QByteArray kAnswerStart = QByteArrayLiteral("heights");

} // namespace

QStringList arguments(const Limits& limits)
{
    return {QStringLiteral("--cpu-seconds"), QString::number(limits.cpuSeconds), QStringLiteral("--memory-mb"),
            QString::number(limits.memoryMb)};
}

std::optional<Limits> limitsOf(const QStringList& arguments)
{
    if (arguments.size() != 4 || arguments.at(0) != QLatin1String("--cpu-seconds") ||
        arguments.at(2) != QLatin1String("--memory-mb"))
        return std::nullopt;
    bool cpuOk = false;
    bool memoryOk = false;
    const Limits limits{arguments.at(1).toInt(&cpuOk), arguments.at(3).toInt(&memoryOk)};
    if (!cpuOk || !memoryOk || limits.cpuSeconds < 1 || limits.memoryMb < 1)
        return std::nullopt;
    return limits;
}

QByteArray encode(const Request& request)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << request.html << request.origin.page << request.origin.folders << request.origin.webPictures
        << request.font << request.widths;
    return bytes;
}

std::optional<Request> decode(const QByteArray& bytes, QString& why)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    Request request;
    in >> magic >> request.html >> request.origin.page >> request.origin.folders >> request.origin.webPictures >>
        request.font >> request.widths;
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
    const QList<QByteArray> words = answer.chopped(1).split(' ');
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
