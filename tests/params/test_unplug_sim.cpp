// The controller pulled out in the middle of the parameter traffic and plugged in again, found by the device finder
// as the program finds it: the link comes back under the new pty, a read of everything ends with every value equal to
// the controller's, and a configuration import claims no value as written that the controller did not apply.
#include "link/connector.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/config_file.h"
#include "params/config_transfer.h"
#include "params/param_access.h"
#include "params/value_cache.h"
#include "tests/kit/sim_session.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

using testkit::holdBatteryStill;
using testkit::joinedNames;
using testkit::SimSession;

namespace {

constexpr int kWaitMs = SimSession::kWaitMs;

bool ok(const std::string& answer)
{
    return answer.rfind("ok", 0) == 0;
}

std::size_t appliedCount(SimSession& s)
{
    std::size_t n = 0;
    s.simulator().call([&] { n = s.simulator().controller().appliedWrites().size(); });
    return n;
}

// The value bytes a write of this cached value carries: the table's size.
std::vector<std::uint8_t> wireBytes(const DevValue& value, int size)
{
    std::vector<std::uint8_t> out = value.type == rawBytes ? value.raw
                                                           : std::vector<std::uint8_t>(value.bytes, value.bytes + 8);
    out.resize(static_cast<std::size_t>(size), 0);
    return out;
}

} // namespace

class TestUnplugSim : public QObject
{
    Q_OBJECT

private slots:
    void readAllAcrossAnUnplug()
    {
        SimSession s(SimSession::Options{false, true, false});
        QCOMPARE(s.start(), QString());
        QVERIFY(holdBatteryStill(s));
        // As the main window does: everything is read again whenever the link comes up.
        connect(s.connector(), &qConnector::connectionChanged, this, [&s](bool up) {
            if (up)
                s.manager()->readAllCmd();
        });
        std::set<int> announced;
        connect(s.manager(), &qCmdManager::updateUI, this, [&announced](int index) { announced.insert(index); });

        // The cable goes once the controller answered six of the 35 read requests, whatever the machine's load.
        QVERIFY(ok(s.command("unplug-after-reads 6")));
        s.manager()->readAllCmd();
        QTRY_VERIFY_WITH_TIMEOUT(!s.connector()->isConnected() && !s.link().isOpen(), kWaitMs);
        const std::size_t beforeUnplug = announced.size();
        QVERIFY(int(beforeUnplug) < s.tableSize());
        announced.clear();

        QVERIFY(ok(s.command("plug")));
        QTRY_VERIFY_WITH_TIMEOUT(s.connector()->isConnected() && s.link().isOpen(), kWaitMs);
        const auto before = s.storeValues();
        QTRY_COMPARE_WITH_TIMEOUT(int(announced.size()), s.tableSize(), kWaitMs);
        QVERIFY(s.waitIdle());
        int compared = 0;
        const std::vector<std::string> stale = s.staleValues(before, &compared);
        QVERIFY2(stale.empty(), qPrintable(joinedNames(stale)));
        QVERIFY(compared > 300);
        qInfo("read-all: %d of %d values in before the unplug; %d compared equal after the replug", int(beforeUnplug),
              s.tableSize(), compared);
    }

    // The file's values differ from the controller's for a set of gains; the cable goes once the controller applied
    // the third write request of the import, with its reply.
    void importAcrossAnUnplug()
    {
        SimSession s(SimSession::Options{false, true, false});
        QCOMPARE(s.start(), QString());
        QVERIFY(holdBatteryStill(s));
        s.manager()->readAllCmd();
        QVERIFY(s.waitIdle());
        opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
        int changed = 0;
        for (const std::string& name : configfile::exportedNames()) {
            const params::Param p(name);
            if (name.rfind("g_config.control.", 0) != 0 && name.rfind("g_config.aircraft.custom_mix", 0) != 0)
                continue;
            const std::int64_t now = cache->value(name).toInt64();
            const std::int64_t other = now + 1 <= p.maximum() ? now + 1 : now - 1;
            cache->setValue(name, p.type(), p.width(), &other);
            ++changed;
        }
        QVERIFY(changed > 20);
        const std::map<std::string, DevValue> fileValues = cache->values();
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.cfg");
        opu::ConfigTransfer transfer;
        QVERIFY(transfer.exportFile(path, "bench", "across an unplug"));
        QVERIFY(transfer.loadFile(path));

        QSignalSpy finished(&transfer, &opu::ConfigTransfer::importFinished);
        const std::size_t from = appliedCount(s);
        QVERIFY(ok(s.command("unplug-after-writes 3")));
        transfer.startImport();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWaitMs);
        QVERIFY(!s.simulator().isPlugged());

        // What the controller applied since the import began, the last value of each index.
        std::map<std::uint16_t, std::vector<std::uint8_t>> applied;
        s.simulator().call([&] {
            const auto& record = s.simulator().controller().appliedWrites();
            for (std::size_t i = from; i < record.size(); ++i)
                for (const auto& [index, bytes] : record[i].records)
                    applied[index] = bytes;
        });
        int claimed = 0;
        int notWritten = 0;
        for (const auto& [name, result] : transfer.importResults()) {
            if (result == opu::ConfigTransfer::Error_Not_Responding) {
                ++notWritten;
                continue;
            }
            QCOMPARE(int(result), int(opu::ConfigTransfer::Success));
            ++claimed;
            const params::Param p(name);
            const auto at = applied.find(p.index());
            QVERIFY2(at != applied.end(), qPrintable(QString::fromStdString(name) + " claimed, never applied"));
            QCOMPARE(at->second, wireBytes(fileValues.at(name), p.width()));
        }
        QVERIFY(notWritten > 0);
        QCOMPARE(transfer.outcome(), opu::ConfigTransfer::Outcome::SomeFailed);
        QCOMPARE(int(transfer.pendingIndexes().size()), notWritten);

        // The link comes back on the replug and writes land again.
        QVERIFY(ok(s.command("plug")));
        QTRY_VERIFY_WITH_TIMEOUT(s.connector()->isConnected() && s.link().isOpen(), kWaitMs);
        const params::Param gain("g_config.control.atti_p_0");
        QVERIFY(gain.write(321));
        QTRY_COMPARE_WITH_TIMEOUT(s.value(gain.name()), 321.0, kWaitMs);
        qInfo("import: %d values, %d claimed written (each applied with the file's value), %d reported not written, "
              "%d applied in all",
              int(transfer.importResults().size()), claimed, notWritten, int(applied.size()));
    }
};

QTEST_MAIN(TestUnplugSim)
#include "test_unplug_sim.moc"
