// The baseline of the start-up benchmark: the least Qt Widgets program with a window, reporting as veltro-demo's
// --startup-report does ("window-shown" once its window is on screen, "ready rss-kb N" 1.5 s later).
// With --idle, the baseline of the idle benchmark: the window stays until standard input ends (read as veltro-demo's
// console reads it) and refreshes its text every 100 ms, the least a shown page does with its tick.
// With --link PORT, the least any program can do connected at the controller's pace, as the idle benchmark's floor:
// on top of --idle, a thread blocked on the port reads each frame and hands it to the GUI thread in one posted call;
// a frame lights a light while it is dark, and 40 ms later the light goes dark; every 500 ms the GUI thread queues a
// heartbeat that a writer thread, waking every 100 ms, writes to the port.
#include "core/resident_memory.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Ends the event loop when standard input ends.
void quitAtEndOfInput(QSocketNotifier& input, QWidget& window)
{
    QObject::connect(&input, &QSocketNotifier::activated, [&input, &window] {
        char buffer[512];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            window.close();
        }
    });
}

// Refreshes the window's text every 100 ms, as a shown page ticks.
void refreshEvery100Ms(QTimer& tick, QLabel& window)
{
    QObject::connect(&tick, &QTimer::timeout,
                     [&window, ticks = 0]() mutable { window.setText(QString::number(++ticks)); });
    tick.start(100);
}

class Light : public QWidget
{
public:
    explicit Light(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(4, 4, 16, 16);
    }
    bool lit = false;
    void setLit(bool on)
    {
        lit = on;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), lit ? Qt::green : Qt::darkGray); }
};

int runLinked(QLabel& window, const char* portPath)
{
    const int port = ::open(portPath, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (port < 0) {
        std::fprintf(stderr, "cannot open %s\n", portPath);
        return 1;
    }
    termios raw{};
    if (::tcgetattr(port, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(port, TCSANOW, &raw);
    }
    const int stop = ::eventfd(0, EFD_CLOEXEC);

    Light light(&window);
    QTimer dark;
    dark.setSingleShot(true);
    dark.setInterval(40);
    QObject::connect(&dark, &QTimer::timeout, &light, [&light] { light.setLit(false); });
    std::thread listener([&] {
        pollfd fds[2] = {{stop, POLLIN, 0}, {port, POLLIN, 0}};
        char buffer[4096];
        while (::poll(fds, 2, -1) >= 0 && fds[0].revents == 0) {
            if (::read(port, buffer, sizeof buffer) <= 0)
                break;
            QMetaObject::invokeMethod(
                &light,
                [&light, &dark] {
                    if (!light.lit) {
                        light.setLit(true);
                        dark.start();
                    }
                },
                Qt::QueuedConnection);
        }
    });

    std::atomic<bool> beatDue{false};
    std::atomic<bool> stopping{false};
    std::thread writer([&] {
        static const char beat[42] = {'\x55', '\xaa', '\x55', '\xaa'};
        while (!stopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (beatDue.exchange(false)) {
                [[maybe_unused]] const ssize_t n = ::write(port, beat, sizeof beat);
            }
        }
    });
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&beatDue] { beatDue = true; });
    heartbeat.start(500);

    QTimer tick;
    refreshEvery100Ms(tick, window);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    quitAtEndOfInput(input, window);
    const int result = QApplication::exec();

    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stop, &one, sizeof one);
    stopping = true;
    listener.join();
    writer.join();
    ::close(stop);
    ::close(port);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Minimal"));
    window.resize(878, 625);
    window.show();
    QApplication::processEvents();
    std::printf("window-shown\n");
    std::fflush(stdout);
    if (mode == "--link" && argc > 2)
        return runLinked(window, argv[2]);
    if (mode == "--idle") {
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        quitAtEndOfInput(input, window);
        QTimer tick;
        refreshEvery100Ms(tick, window);
        return QApplication::exec();
    }
    QTimer::singleShot(1500, [&window] {
        std::printf("ready rss-kb %ld\n", residentKilobytes());
        std::fflush(stdout);
        window.close();
    });
    return QApplication::exec();
}
