// The baseline of the start-up benchmark: the least Qt Widgets program with a window, reporting as veltro-demo's
// --startup-report does ("window-shown" once its window is on screen, "ready rss-kb N" 1.5 s later).
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Minimal"));
    window.resize(878, 625);
    window.show();
    QApplication::processEvents();
    std::printf("window-shown\n");
    std::fflush(stdout);
    QTimer::singleShot(1500, [&window] {
        std::printf("ready rss-kb %ld\n", residentKilobytes());
        std::fflush(stdout);
        window.close();
    });
    return QApplication::exec();
}
