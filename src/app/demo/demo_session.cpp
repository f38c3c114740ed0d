/*
 * Sets up where the application finds its controller. It uses either a finder fixed on an existing
 * port path, or a simulator built from the built-in parameter table whose fake device tree lies
 * under a temporary folder that the stock device finder watches. prepare() installs the chosen
 * finder as the current one. The destructor stops that finder and clears the current finder before
 * it stops the simulator.
 */
#include "app/demo/demo_session.h"

#include "core/global_cfg.h"
#include "core/protocol/table_text.h"
#include "link/device_finder.h"
#include "link/frame_codec.h"
#include "sim/command_line.h"
#include "sim/simulator.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Reports one given port while its path exists.
class FixedPortEnumerator : public CommPortEnumerator
{
public:
    explicit FixedPortEnumerator(std::string path)
        : m_path(std::move(path))
    {
    }

    // The port is listed only while stat succeeds on its path, so removing the path looks like
    // unplugging; the widening copies each byte to one wide character.
    std::vector<CommPortRecord> enumerate() override
    {
        struct stat info
        {};
        if (::stat(m_path.c_str(), &info) != 0)
            return {};
        const std::wstring port(m_path.begin(), m_path.end());
        return {CommPortRecord{L"port:" + port, port}};
    }

private:
    std::string m_path;
};

} // namespace

DemoSession::DemoSession(DemoOptions options)
    : m_options(std::move(options))
{
}

DemoSession::~DemoSession()
{
    // The application has shut down its finder by now; the production one becomes current again.
    if (m_finder) {
        // m_finder is set on both paths of prepare(), m_simulator only on the simulated one, so
        // each is checked on its own.
        m_finder->stop();
        setCurrentDeviceFinder(nullptr);
    }
    if (m_simulator)
        m_simulator->stop();
}

QString DemoSession::treeRoot() const
{
    return m_dir.path() + QStringLiteral("/tree");
}

bool DemoSession::prepare(QString* error)
{
    if (!m_options.port.isEmpty()) {
        const std::string path = QFile::encodeName(m_options.port).toStdString();
        const std::string folder = QFile::encodeName(QFileInfo(m_options.port).absolutePath()).toStdString();
        m_finder = std::make_unique<DeviceFinder>(std::make_unique<FixedPortEnumerator>(path),
                                                  std::vector<std::string>{folder});
        setCurrentDeviceFinder(m_finder.get());
        return true;
    }
    // The temporary folder only holds the fake tree, so a run on an existing port never checks it.
    if (!m_dir.isValid()) {
        *error = QStringLiteral("cannot make a temporary folder");
        return false;
    }
    QFile tableFile(QStringLiteral(":/Config/cmdTable.txt"));
    if (!tableFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the built-in parameter table is missing");
        return false;
    }
    const QByteArray tableText = tableFile.readAll();
    // The simulator cuts and checks frames with the program's seed.
    frameCrcSeed = GlobalCfg::instance()->crcSeed;
    frameCrcEnabled = GlobalCfg::instance()->checksumOn;

    sim::SimulatorOptions options;
    options.table = parseTableText(std::string_view(tableText.constData(), std::size_t(tableText.size())));
    options.controller.pilot = m_options.pilot;
    if (!m_options.recordWrites)
        options.controller.appliedWritesKept = 0;
    options.tree.root = QFile::encodeName(treeRoot()).toStdString();
    options.logPath = m_options.logPath;
    m_simulator = std::make_unique<sim::Simulator>(std::move(options));
    // Start commands run before init(), so they act on the controller before it is plugged in; the
    // first failing one ends prepare() with the quoted line and the simulator's text as the error.
    for (const std::string& line : m_options.startCommands) {
        const sim::CommandResult result = sim::runCommand(*m_simulator, line);
        if (!result.ok) {
            *error = QString::fromStdString("'" + line + "': " + result.text);
            return false;
        }
    }
    std::string message;
    if (!m_simulator->init(&message)) {
        *error = QString::fromStdString(message);
        return false;
    }
    m_simulator->start();
    const std::string root = QFile::encodeName(treeRoot()).toStdString();
    // The finder watches the fake tree's sys and dev folders that the simulator was given as its
    // root.
    m_finder = std::make_unique<DeviceFinder>(root + "/sys", root + "/dev");
    setCurrentDeviceFinder(m_finder.get());
    return true;
}

std::string DemoSession::command(const std::string& line)
{
    // With an existing port there is no simulator, so every simulator command gets this error as
    // its answer.
    if (!m_simulator)
        return "error: no simulator (the demo runs on an existing port)";
    return m_simulator->command(line);
}
