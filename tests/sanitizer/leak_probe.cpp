// A Qt Test suite that leaks one block on purpose, as a leak of the program's code would: allocated in a test slot,
// below Qt Test's runner and Qt's method call. test_leak_report runs it as every suite runs and expects LeakSanitizer
// to report it.
#include <QObject>
#include <QTest>

#include <vector>

namespace {

// Not inlined, so that the leak's stack names it.
[[gnu::noinline]] void dropAVector()
{
    auto* dropped = new std::vector<int>(8);
    QCOMPARE(dropped->size(), std::size_t(8));
}

} // namespace

class LeakProbe : public QObject
{
    Q_OBJECT

private slots:
    void dropsAVector() { dropAVector(); }
};

QTEST_GUILESS_MAIN(LeakProbe)
#include "leak_probe.moc"
