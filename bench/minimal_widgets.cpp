// The baseline of the start-up benchmark: the least Qt Widgets program with a window, reporting as veltro-demo's
// --startup-report does ("window-shown" once its window is on screen, "ready rss-kb N" 1.5 s later).
// With --idle, the baseline of the idle benchmark: the window stays until standard input ends (read as veltro-demo's
// console reads it) and refreshes its text every 100 ms, the least a shown page does with its tick.
#include "core/resident_memory.h"

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const bool idle = argc > 1 && std::string(argv[1]) == "--idle";
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Minimal"));
    window.resize(878, 625);
    window.show();
    QApplication::processEvents();
    std::printf("window-shown\n");
    std::fflush(stdout);
    if (idle) {
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&input, &window] {
            char buffer[512];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input.setEnabled(false);
                window.close();
            }
        });
        QTimer tick;
        int ticks = 0;
        QObject::connect(&tick, &QTimer::timeout, [&window, &ticks] { window.setText(QString::number(++ticks)); });
        tick.start(100);
        return QApplication::exec();
    }
    QTimer::singleShot(1500, [&window] {
        std::printf("ready rss-kb %ld\n", residentKilobytes());
        std::fflush(stdout);
        window.close();
    });
    return QApplication::exec();
}
