/*
 * Runs the simulated controller as a single-threaded poll loop over a wake eventfd, an optional
 * command input and the pty master. Each pass writes pending controller output to the port, runs
 * posted tasks, handles complete command lines, feeds what the program sent into the controller,
 * tracks the program closing and reopening the slave, and acts on loader requests, stall ends and
 * scheduled replugs. Other threads reach this state only through call, which queues a task and
 * wakes the loop, or through the plugged, peer and path copies guarded by m_stateLock.
 */
#include "sim/simulator.h"

#include "sim/command_line.h"

#include <algorithm>
#include <cerrno>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace sim {

namespace {

// Upper bound on one poll wait, so timers are still checked when no descriptor is ready.
constexpr int kIdlePollMs = 200;
constexpr int kPeerCheckMs = 20; // how soon a program opening the port again is noticed
constexpr std::size_t kMaxPendingOutput = 256 *
                                          1024; // bytes the program has not read; more are lost, as on a full FIFO

} // namespace

// The controller and loader are built from members declared before them (options, clock,
// controller), so that declaration order in the class must hold.
Simulator::Simulator(SimulatorOptions options)
    : m_options(std::move(options))
    , m_controller(m_options.table, m_clock, m_options.controller)
    , m_loader(m_controller, m_options.imageDir)
{
    if (!m_options.tree.root.empty())
        m_tree = std::make_unique<FakeTree>(m_options.tree);
    // Non-blocking, so the loop's drain read never waits; a failure leaves -1, which init reports.
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_controller.setObserver([this](const FrameEvent& e) { logFrame(e); });
}

Simulator::~Simulator()
{
    // The loop thread is joined before the port is torn down, so nothing else touches it
    // meanwhile.
    stop();
    unplug();
    if (m_log)
        std::fclose(m_log);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool Simulator::init(std::string* error)
{
    if (m_wakeFd < 0) {
        if (error)
            *error = "eventfd failed";
        return false;
    }
    if (!m_options.logPath.empty()) {
        m_log = std::fopen(m_options.logPath.c_str(), "w");
        if (!m_log) {
            if (error)
                *error = "cannot open the log " + m_options.logPath;
            return false;
        }
    }
    return !m_options.plugged || plug(error);
}

bool Simulator::plug(std::string* error)
{
    if (m_port.isOpen())
        return true;
    if (!m_port.open(error))
        return false;
    const std::string pty = m_port.slavePath();
    m_controller.powerCycle();
    if (!m_options.linkPath.empty() && !replaceSymlink(pty, m_options.linkPath, error)) {
        m_port.close();
        return false;
    }
    // Each failure undoes the earlier steps, so a failed plug leaves neither port nor symlink
    // behind.
    if (m_tree && !m_tree->plug(pty, error)) {
        if (!m_options.linkPath.empty())
            removeSymlink(m_options.linkPath);
        m_port.close();
        return false;
    }
    {
        std::lock_guard lock(m_stateLock);
        m_plugged = true;
        // A fresh port counts as in use until poll reports a hang-up.
        m_peerPresent = true;
        m_ptyPath = pty;
    }
    return true;
}

void Simulator::unplugAfterWrites(int n)
{
    // The target is absolute: with 10 writes applied, n = 3 stores 13, which readPort compares
    // after each chunk; n <= 0 stores 0, meaning never.
    m_unplugAtWrites = n > 0 ? m_controller.writesApplied() + static_cast<std::uint64_t>(n) : 0;
}

void Simulator::unplugAfterReads(int n)
{
    m_unplugAtReads = n > 0 ? m_controller.readsAnswered() + static_cast<std::uint64_t>(n) : 0;
}

void Simulator::unplug()
{
    if (!m_port.isOpen())
        return;
    // Clearing the deadline keeps endStallWhenDue from acting on a port that is gone.
    m_stallEndMs = -1;
    m_port.close(); // the cable goes first (a stall with it): the program's end hangs up
    if (m_tree)
        m_tree->unplug();
    if (!m_options.linkPath.empty())
        removeSymlink(m_options.linkPath);
    // Pending output is dropped with the sessions so nothing from this connection reaches the
    // next.
    m_controller.resetSession();
    m_loader.resetSession();
    m_outBuffer.clear();
    {
        std::lock_guard lock(m_stateLock);
        m_plugged = false;
        m_peerPresent = false;
        m_ptyPath.clear();
    }
}

bool Simulator::stall(int ms, std::string* error)
{
    if (ms <= 0) {
        m_stallEndMs = -1;
        return m_port.stallProgramOutput(false, error);
    }
    if (!m_port.stallProgramOutput(true, error))
        return false;
    m_stallEndMs = m_clock.nowMs() + ms;
    return true;
}

void Simulator::endStallWhenDue()
{
    if (m_stallEndMs >= 0 && m_clock.nowMs() >= m_stallEndMs) {
        std::string ignored;
        stall(0, &ignored);
    }
}

bool Simulator::isPlugged() const
{
    std::lock_guard lock(m_stateLock);
    return m_plugged;
}

std::string Simulator::ptyPath() const
{
    std::lock_guard lock(m_stateLock);
    return m_ptyPath;
}

bool Simulator::peerPresent() const
{
    std::lock_guard lock(m_stateLock);
    return m_peerPresent;
}

std::string Simulator::devicePath() const
{
    if (m_tree)
        return m_tree->devicePath();
    if (!m_options.linkPath.empty())
        return m_options.linkPath;
    return ptyPath();
}

void Simulator::run(int commandFd, std::FILE* out)
{
    m_out = out;
    // Recorded so call from this thread runs its function inline instead of waiting on itself.
    m_loopThread = std::this_thread::get_id();
    {
        std::lock_guard lock(m_taskLock);
        m_acceptingTasks = true;
    }
    std::string commandLine;
    while (!m_stopRequested)
        loopOnce(commandFd, commandLine);
    {
        std::lock_guard lock(m_taskLock);
        m_acceptingTasks = false;
    }
    runTasks(); // nobody waits in vain for a call posted just before the end
    m_loopThread = std::thread::id();
    m_out = nullptr;
}

void Simulator::loopOnce(int commandFd, std::string& commandLine)
{
    // Output goes out before the wait so a reply produced during the last pass is not held back
    // for a whole timeout.
    pumpOutput();
    pollfd fds[3];
    int count = 0;
    fds[count++] = pollfd{m_wakeFd, POLLIN, 0};
    const int commandSlot = commandFd >= 0 ? count : -1;
    if (commandFd >= 0)
        fds[count++] = pollfd{commandFd, POLLIN, 0};
    const bool live = m_port.isOpen() && peerPresent();
    const int portSlot = live ? count : -1;
    // POLLOUT only while bytes wait, or poll would return at once on every pass.
    if (live)
        fds[count++] = pollfd{m_port.fd(), static_cast<short>(POLLIN | (m_outBuffer.empty() ? 0 : POLLOUT)), 0};

    // A live port sleeps until the controller's next due time, clamped to 0..200 ms: due in 35 ms
    // gives 35, overdue gives 0.
    int timeout = kIdlePollMs;
    if (live) {
        const std::int64_t next = m_controller.nextDueMs();
        if (next >= 0)
            timeout = static_cast<int>(std::clamp<std::int64_t>(next - m_controller.now(), 0, kIdlePollMs));
    } else if (m_port.isOpen()) {
        timeout = kPeerCheckMs; // the port hangs up while nobody has it open; look again soon
    }
    // The stall end and the replug time can only shorten the wait.
    if (m_stallEndMs >= 0)
        timeout = static_cast<int>(std::clamp<std::int64_t>(m_stallEndMs - m_clock.nowMs(), 0, timeout));
    if (m_replugAtMs >= 0)
        timeout = static_cast<int>(std::clamp<std::int64_t>(m_replugAtMs - m_clock.nowMs(), 0, timeout));
    const int ready = ::poll(fds, static_cast<nfds_t>(count), timeout);
    // Runs before the error check so a stall ends on time even when poll fails.
    endStallWhenDue();
    if (ready < 0 && errno != EINTR)
        return;

    if (fds[0].revents & POLLIN) {
        std::uint64_t value = 0;
        [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &value, sizeof value);
        runTasks();
    }
    if (commandSlot >= 0 && fds[commandSlot].revents) {
        char buffer[1024];
        const ssize_t n = ::read(commandFd, buffer, sizeof buffer);
        // End of input, or an error other than EINTR or EAGAIN, stops the loop; a partial line
        // stays in commandLine for the next pass.
        if (n <= 0 && !(n < 0 && (errno == EINTR || errno == EAGAIN))) {
            m_stopRequested = true; // the end of the command input ends the simulator
        } else if (n > 0) {
            commandLine.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = commandLine.find('\n')) != std::string::npos) {
                const std::string line = commandLine.substr(0, end);
                commandLine.erase(0, end + 1);
                handleCommandLine(line);
            }
        }
    }
    if (portSlot >= 0 && fds[portSlot].revents && m_port.isOpen()) {
        // Reading before handling a hang-up lets the last bytes reach the controller before its
        // session is reset.
        if (fds[portSlot].revents & POLLIN)
            readPort();
        if (fds[portSlot].revents & (POLLHUP | POLLERR))
            setPeerPresent(false);
    }
    // The slave was reopened after a hang-up, so the program is back.
    if (m_port.isOpen() && !peerPresent() && !m_port.peerGone())
        setPeerPresent(true);
    followLoader();
}

void Simulator::followLoader()
{
    int unplugMs = 0;
    const BootLoader::DeviceAction action = m_loader.takeAction(&unplugMs);
    // Also covers a re-enumeration that setPeerPresent scheduled when the program closed the port
    // after an upload.
    if (action == BootLoader::DeviceAction::Reenumerate || m_reenumerateDue) {
        m_reenumerateDue = false;
        reenumerate();
    } else if (action == BootLoader::DeviceAction::Unplug) {
        unplug();
        // The replug time is checked below on this and later passes, and loopOnce shortens its
        // wait to meet it.
        m_replugAtMs = m_clock.nowMs() + unplugMs;
    }
    if (m_replugAtMs >= 0 && m_clock.nowMs() >= m_replugAtMs) {
        m_replugAtMs = -1;
        std::string error;
        if (!plug(&error))
            say("error: replug failed: " + error);
    }
}

void Simulator::reenumerate()
{
    unplug();
    std::string error;
    if (!plug(&error))
        say("error: re-enumeration failed: " + error);
}

void Simulator::readPort()
{
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = m_port.readSome(buffer, sizeof buffer);
        if (n > 0) {
            m_controller.receive(buffer, static_cast<std::size_t>(n));
            // Checked after each chunk, and the unplug happens before the next pumpOutput, so
            // replies to the counted requests are not written to this connection.
            const bool writesDue = m_unplugAtWrites > 0 && m_controller.writesApplied() >= m_unplugAtWrites;
            const bool readsDue = m_unplugAtReads > 0 && m_controller.readsAnswered() >= m_unplugAtReads;
            if (writesDue || readsDue) {
                m_unplugAtWrites = 0;
                m_unplugAtReads = 0;
                unplug();
                return;
            }
            continue;
        }
        // readSome gives -1 once the slave side is closed.
        if (n < 0)
            setPeerPresent(false);
        return;
    }
}

void Simulator::pumpOutput()
{
    if (!m_port.isOpen() || !peerPresent())
        return;
    const std::vector<std::uint8_t> bytes = m_controller.takeOutput();
    // A batch that would pass the limit is dropped whole: with 255 KiB pending, 2 KiB more are
    // lost.
    if (m_outBuffer.size() + bytes.size() <= kMaxPendingOutput)
        m_outBuffer.insert(m_outBuffer.end(), bytes.begin(), bytes.end());
    if (m_outBuffer.empty())
        return;
    const std::size_t written = m_port.writeSome(m_outBuffer.data(), m_outBuffer.size());
    // Whatever the port did not take stays at the front for the next pass.
    m_outBuffer.erase(m_outBuffer.begin(), m_outBuffer.begin() + static_cast<std::ptrdiff_t>(written));
}

void Simulator::setPeerPresent(bool present)
{
    {
        std::lock_guard lock(m_stateLock);
        // Only a change acts; the lock covers the shared copy, not the reset that follows.
        if (m_peerPresent == present)
            return;
        m_peerPresent = present;
    }
    if (!present) {
        // The program closed the port: whatever it had half-sent or not yet read belongs to that session.
        m_controller.resetSession();
        m_outBuffer.clear();
        if (m_loader.programClosed())
            m_reenumerateDue = true; // a device that took an upload starts again under a new number
    }
}

void Simulator::start()
{
    if (m_thread.joinable())
        return;
    // Set before the thread starts, so a call made right after start queues for the loop rather
    // than running beside it.
    m_stopRequested = false;
    {
        std::lock_guard lock(m_taskLock);
        m_acceptingTasks = true; // calls made from now on go through the loop
    }
    m_thread = std::thread([this] { run(-1, nullptr); });
}

void Simulator::requestStop()
{
    m_stopRequested = true;
    const std::uint64_t one = 1;
    // Wakes a poll that may be waiting the full idle timeout.
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

void Simulator::stop()
{
    requestStop();
    if (m_thread.joinable())
        m_thread.join();
}

void Simulator::call(const std::function<void()>& fn)
{
    // Inline on the loop thread, since waiting for its own loop would never end.
    if (m_loopThread.load() == std::this_thread::get_id()) {
        fn();
        return;
    }
    // The promise is shared so both the copyable task and this waiter reach it.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    {
        std::unique_lock lock(m_taskLock);
        if (!m_acceptingTasks) {
            lock.unlock();
            fn(); // no loop runs
            return;
        }
        m_tasks.push_back([fn, done] {
            fn();
            done->set_value();
        });
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    finished.wait();
}

void Simulator::runTasks()
{
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_taskLock);
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs outside the lock so other threads can post meanwhile; tasks posted during it are
        // picked up before this returns.
        task();
    }
}

std::string Simulator::command(const std::string& line)
{
    CommandResult result;
    // Runs on the loop thread so the command sees and changes state in order with the loop's own
    // work.
    call([&] { result = runCommand(*this, line); });
    if (result.quit)
        requestStop();
    return (result.ok ? "ok" : "error:") + (result.text.empty() ? "" : " " + result.text);
}

void Simulator::handleCommandLine(const std::string& line)
{
    const CommandResult result = runCommand(*this, line);
    if (result.empty)
        return;
    say((result.ok ? "ok" : "error:") + (result.text.empty() ? "" : " " + result.text));
    if (result.quit)
        m_stopRequested = true;
}

void Simulator::say(const std::string& line)
{
    if (!m_out)
        return;
    std::fputs(line.c_str(), m_out);
    std::fputc('\n', m_out);
    // Flushed per line so a reader on a pipe sees each answer at once.
    std::fflush(m_out);
}

void Simulator::logFrame(const FrameEvent& event)
{
    if (!m_log)
        return;
    const std::string line = frameEventJson(event) + '\n';
    std::fputs(line.c_str(), m_log);
    std::fflush(m_log);
}

} // namespace sim
