#include "params/confirmed_write.h"

#include "params/command_manager.h"

#include <QByteArray>
#include <QTimer>

#include <memory>

namespace params {

namespace {

// How often the watch looks at the pending list, and how long it still waits for the reply's announcement after the
// frame left the list (the reply is stored on the listener thread and announced here a little later).
constexpr int kPollMs = 50;
constexpr int kReplyGraceMs = 300;

// The value's bytes as the write reply echoes them, in the table's width.
QByteArray echoOf(const Param& param, double number)
{
    const std::optional<double> n = param.encodable(number);
    QByteArray bytes;
    if (!n)
        return bytes;
    const auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(*n));
    for (int i = 0; i < param.width(); ++i)
        bytes.append(static_cast<char>(bits >> (8 * i)));
    return bytes;
}

} // namespace

bool writeConfirmed(const Param& param, double number, QObject* context, std::function<void(bool acknowledged)> done)
{
    qCmdManager* manager = qCmdManager::instance();
    if (manager == nullptr || context == nullptr || isFloatType(param.type()) || !param.write(number))
        return false;

    // One watch per write, owned by context, ended by whichever comes first.
    auto* timer = new QTimer(context);
    auto finished = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto finish = [timer, finished, connection, done = std::move(done)](bool acknowledged) {
        if (*finished)
            return;
        *finished = true;
        QObject::disconnect(*connection);
        timer->stop();
        timer->deleteLater();
        done(acknowledged);
    };
    const std::uint16_t index = param.index();
    const QByteArray echo = echoOf(param, number);
    *connection = QObject::connect(manager, &qCmdManager::writeAcknowledged, timer,
                                   [index, echo, finish](int acknowledged, const QByteArray& kept) {
                                       // Another value's echo (an older write's late reply) is not this one's.
                                       if (acknowledged == index && kept == echo)
                                           finish(true);
                                   });
    auto goneFor = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [param, goneFor, finish] {
        if (param.writePending()) {
            *goneFor = 0;
            return;
        }
        *goneFor += kPollMs;
        if (*goneFor >= kReplyGraceMs)
            finish(false);
    });
    timer->start(kPollMs);
    return true;
}

} // namespace params
