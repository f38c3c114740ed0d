// The soak's judgement of memory growth, on made-up series of live-heap samples a second apart (after the warm-up):
// what settles passes, what keeps growing fails, however slowly, once the run is long enough to tell.
#include "growth_check.h"

#include <QTest>

#include <functional>
#include <random>

namespace {

using Shape = std::function<double(double seconds)>;

// Samples of a shape, plus a steady 30 MB of live heap and up to 60 kB of frames and events in flight.
std::vector<long> series(int seconds, const Shape& shape)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> inFlight(0, 60);
    std::vector<long> samples;
    for (int t = 0; t < seconds; ++t)
        samples.push_back(long(30000 + shape(t) + inFlight(random)));
    return samples;
}

} // namespace

class TestGrowthCheck : public QObject
{
    Q_OBJECT

private slots:
    void liveHeap_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<bool>("grows");
        // 24 minutes after the warm-up of a 25-minute run; 80 s of a two-minute one.
        QTest::newRow("flat") << 1440 << Shape([](double) { return 0.0; }) << false;
        QTest::newRow("caches fill, then a plateau")
            << 1440 << Shape([](double t) { return std::min(t, 240.0) * 1.5; }) << false;
        QTest::newRow("steps of a few kB now and then")
            << 1440 << Shape([](double t) { return 40.0 * (int(t) % 400 > 200); }) << false;
        // One cached arrow a paint: within the halves' tolerance all along, only its slope gives it away.
        QTest::newRow("creeps by 0.17 kB/s") << 1440 << Shape([](double t) { return 0.17 * t; }) << true;
        QTest::newRow("creeps after a plateau")
            << 1440 << Shape([](double t) { return t < 700 ? 0.0 : 0.15 * (t - 700); }) << true;
        QTest::newRow("leaks fast in a short run") << 80 << Shape([](double t) { return 15.0 * t; }) << true;
        QTest::newRow("short run, noisy") << 80 << Shape([](double t) { return t > 60 ? 50.0 : 0.0; }) << false;
    }

    void liveHeap()
    {
        QFETCH(int, seconds);
        QFETCH(Shape, shape);
        QFETCH(bool, grows);
        const soak::GrowthVerdict verdict = soak::judgeGrowth(series(seconds, shape), 1.0, soak::kHeapTolerance);
        QVERIFY(verdict.enoughSamples);
        QVERIFY2(verdict.grows() == grows, qPrintable(QStringLiteral("growth %1 kB (tolerance %2), slope %3 kB/s")
                                                          .arg(verdict.growthKb)
                                                          .arg(verdict.toleranceKb)
                                                          .arg(verdict.lastHalfSlopeKbPerSecond)));
    }

    // The slope is the series' own, in kB per second whatever the sampling period.
    void slopeOfTheLastHalf()
    {
        std::vector<long> samples;
        for (int i = 0; i < 800; ++i)
            samples.push_back(i < 400 ? 5000 : 5000 + (i - 400) / 2); // 1 kB every two samples
        const soak::GrowthVerdict verdict = soak::judgeGrowth(samples, 2.0, soak::kHeapTolerance);
        QVERIFY(std::abs(verdict.lastHalfSlopeKbPerSecond - 0.25) < 0.01);
        QVERIFY(verdict.slopeJudged);
        QVERIFY(!soak::judgeGrowth(samples, 2.0, soak::kResidentTolerance).slopeJudged);
    }
};

QTEST_MAIN(TestGrowthCheck)
#include "test_growth_check.moc"
