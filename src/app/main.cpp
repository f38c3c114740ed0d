#include "console_log.h"
#include "global_cfg.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const QByteArray version = formatVersion(GlobalCfg::instance()->version).toLatin1();
    debugPrint(1, "", "Veltro %s (%s)", version.constData(), GlobalCfg::instance()->series.toLatin1().constData());
    return 0;
}
