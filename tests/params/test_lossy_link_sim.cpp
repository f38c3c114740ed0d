// The parameter service on a lossy link: the simulated controller drops a fifth of its replies and spoils the
// checksum of one in twenty. Whatever the program re-sends, the value cache ends equal to the controller's store,
// every write is applied at most once (the newest value of each parameter exactly once), and every frame the program
// sent was whole.
#include "link/connector.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/param_access.h"
#include "params/value_cache.h"
#include "tests/kit/sim_session.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

using testkit::holdBatteryStill;
using testkit::joinedNames;
using testkit::SimSession;

namespace {

constexpr int kWaitMs = SimSession::kWaitMs;
constexpr const char* kLossy = "fault drop=0.2 corrupt=0.05";

using Written = std::pair<std::uint16_t, std::vector<std::uint8_t>>; // index, value bytes as sent

struct Tally
{
    int appliedOnce = 0;
    int neverSent = 0; // superseded by a newer value of the same parameter before it went out
    std::vector<std::string> twice;
    std::vector<std::string> lastMissing; // the newest value of a parameter that never arrived
};

// The writes asked for (in order) against the controller's record of applied writes.
Tally tally(const std::vector<Written>& asked, const std::deque<sim::AppliedWrite>& applied, std::size_t from,
            const opu::QCommandTable& table)
{
    std::map<Written, int> times;
    for (std::size_t i = from; i < applied.size(); ++i)
        for (const auto& record : applied[i].records)
            ++times[record];
    std::map<std::uint16_t, Written> last;
    for (const Written& w : asked)
        last[w.first] = w;
    Tally t;
    for (const Written& w : asked) {
        const int n = times.count(w) ? times.at(w) : 0;
        if (n == 1)
            ++t.appliedOnce;
        else if (n == 0 && last.at(w.first) != w)
            ++t.neverSent;
        else if (n == 0)
            t.lastMissing.push_back(table.nameOf(w.first));
        else
            t.twice.push_back(table.nameOf(w.first));
    }
    return t;
}

std::vector<std::uint8_t> littleEndian(long long value, int size)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<unsigned long long>(value) >> (8 * i));
    return out;
}

} // namespace

class TestLossyLinkSim : public QObject
{
    Q_OBJECT

private slots:
    void readAllOnALossyLink()
    {
        SimSession s(SimSession::Options{false, false, false});
        QCOMPARE(s.start(), QString());
        QVERIFY(holdBatteryStill(s));
        QVERIFY(s.command(kLossy).rfind("ok", 0) == 0);
        const auto before = s.storeValues();
        QSignalSpy givenUp(s.manager(), &qCmdManager::writeCmdError);
        std::set<int> announced;
        connect(s.manager(), &qCmdManager::updateUI, this, [&announced](int index) { announced.insert(index); });

        s.manager()->readAllCmd();
        QTRY_COMPARE_WITH_TIMEOUT(int(announced.size()), s.tableSize(), kWaitMs);
        QVERIFY(s.waitIdle());
        int compared = 0;
        const std::vector<std::string> stale = s.staleValues(before, &compared);
        QVERIFY2(stale.empty(), qPrintable(joinedNames(stale)));
        QCOMPARE(givenUp.size(), 0);
        s.command("fault off");
        int bad = -1;
        s.simulator().call([&] { bad = s.simulator().controller().badFrames(); });
        QCOMPARE(bad, 0);
        qInfo("read-all: %d values compared equal, %d read requests re-sent", compared, s.resentRequests());
        QVERIFY(compared > 300);
    }

    // A few hundred writes as pages make them, one value or a batch at a time, many of them while older writes of the
    // same parameters still wait for their replies.
    void writesOnALossyLink()
    {
        SimSession s(SimSession::Options{false, false, false});
        QCOMPARE(s.start(), QString());
        QVERIFY(holdBatteryStill(s));
        opu::QCommandTable& table = s.table();
        std::vector<params::Param> pool;
        for (const char* group : {"g_config.control.", "g_config.aircraft.custom_mix", "g_config.imu_gps."}) {
            for (int i = 0; i < table.count(); ++i) {
                const std::string name = table.nameOf(static_cast<unsigned short>(i));
                const params::Param p(name);
                if (name.rfind(group, 0) == 0 && p.writable() && p.maximum() - p.minimum() >= 100)
                    pool.push_back(p);
            }
        }
        QVERIFY(pool.size() > 40);
        s.manager()->readAllCmd();
        QVERIFY(s.waitIdle());

        QVERIFY(s.command(kLossy).rfind("ok", 0) == 0);
        const auto before = s.storeValues();
        std::size_t from = 0;
        s.simulator().call([&] { from = s.simulator().controller().appliedWrites().size(); });
        const int resentBefore = s.resentRequests();
        QSignalSpy givenUp(s.manager(), &qCmdManager::writeCmdError);

        std::mt19937 random(19);
        std::map<std::uint16_t, int> counts; // each value of a parameter differs from its earlier ones
        std::vector<Written> asked;
        const auto next = [&](const params::Param& p) {
            const double value = p.minimum() + 1 + counts[p.index()]++;
            asked.emplace_back(p.index(), littleEndian(static_cast<long long>(value), p.width()));
            return value;
        };
        constexpr int kWrites = 400;
        while (int(asked.size()) < kWrites) {
            if (random() % 3 == 0) {
                const params::Param& p = pool[random() % pool.size()];
                QVERIFY(p.write(next(p)));
            } else {
                std::vector<params::Param> batch = pool;
                std::shuffle(batch.begin(), batch.end(), random);
                batch.resize(2 + random() % 12); // up to two frames
                std::vector<std::pair<params::Param, double>> values;
                for (const params::Param& p : batch)
                    values.emplace_back(p, next(p));
                QVERIFY(params::write(values));
            }
            QTest::qWait(int(random() % 25)); // random pacing between the batches
        }
        QVERIFY(s.waitIdle());
        QCOMPARE(givenUp.size(), 0);

        int compared = 0;
        const std::vector<std::string> stale = s.staleValues(before, &compared);
        QVERIFY2(stale.empty(), qPrintable(joinedNames(stale)));
        std::deque<sim::AppliedWrite> applied;
        int bad = -1;
        int repeats = 0;
        s.simulator().call([&] {
            applied = s.simulator().controller().appliedWrites();
            bad = s.simulator().controller().badFrames();
            repeats = s.simulator().controller().repeatsAnswered();
        });
        const Tally t = tally(asked, applied, from, table);
        QVERIFY2(t.twice.empty(), qPrintable("applied twice: " + joinedNames(t.twice)));
        QVERIFY2(t.lastMissing.empty(), qPrintable("never applied: " + joinedNames(t.lastMissing)));
        QCOMPARE(t.appliedOnce + t.neverSent, int(asked.size()));
        QCOMPARE(bad, 0);
        qInfo("writes: %d asked, %d applied once, %d superseded before they went out, %d requests re-sent, %d repeats "
              "answered unapplied; %d values compared equal",
              int(asked.size()), t.appliedOnce, t.neverSent, s.resentRequests() - resentBefore, repeats, compared);
    }
};

QTEST_MAIN(TestLossyLinkSim)
#include "test_lossy_link_sim.moc"
