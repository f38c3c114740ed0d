/*
 * Checks the model key helpers and DevModel. Keys split at the first '/' only, so a group that
 * contains a slash does not survive a join and split. Values with an empty group or name are
 * dropped without notice. Adding the same listener twice has no effect, and the listener runs
 * after the store and can read the model. A writer and a reader thread work on the model at the
 * same time.
 */
#include "devtools/core/dev_model.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Reads the model back from inside the notification: a listener called under the model's lock would hang here.
class ReadingListener : public opu::DevModelListener
{
public:
    explicit ReadingListener(opu::DevModel& model)
        : m_model(model)
    {
    }
    // seen records the stored value as read at notification time, which proves the store happened
    // before the call.
    void onValueChanged(const std::wstring& key, const DevValue& value) override
    {
        keys.push_back(key);
        std::wstring group, name;
        opu::splitModelKey(key, group, name);
        seen.push_back(m_model.value(group, name).toText());
        static_cast<void>(value);
    }
    std::vector<std::wstring> keys;
    std::vector<std::wstring> seen;

private:
    opu::DevModel& m_model;
};

} // namespace

class TestDevModel : public QObject
{
    Q_OBJECT

private slots:
    void keySplit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        // Split happens at the first '/'. With no slash the whole key is both group and name, and
        // a trailing slash leaves an empty name.
        QTest::newRow("plain") << "header/ackid"
                               << "header"
                               << "ackid";
        QTest::newRow("no separator") << "abc"
                                      << "abc"
                                      << "abc";
        QTest::newRow("first separator") << "a/b/c"
                                         << "a"
                                         << "b/c";
        QTest::newRow("empty name") << "a/"
                                    << "a"
                                    << "";
    }
    void keySplit()
    {
        QFETCH(QString, key);
        QFETCH(QString, group);
        QFETCH(QString, name);
        std::wstring g, n;
        opu::splitModelKey(key.toStdWString(), g, n);
        QCOMPARE(QString::fromStdWString(g), group);
        QCOMPARE(QString::fromStdWString(n), name);
    }

    void joinThenSplitLosesASlashInTheGroup()
    {
        std::wstring g, n;
        // makeModelKey joins with '/', so "a/b" + "c" becomes "a/b/c" and splits back as "a" and
        // "b/c".
        opu::splitModelKey(opu::makeModelKey(L"a/b", L"c"), g, n);
        QCOMPARE(g, std::wstring(L"a"));
        QCOMPARE(n, std::wstring(L"b/c"));
    }

    void storeFindReplace()
    {
        opu::DevModel model;
        ReadingListener listener(model);
        model.addListener(&listener);
        // The second add of the same pointer is ignored, so each setValue below yields exactly one
        // key.
        model.addListener(&listener); // once only

        // An empty group or name stores nothing and notifies no one.
        model.setValue(L"", L"x", DevValue(1));
        model.setValue(L"g", L"", DevValue(1));
        QVERIFY(model.values().empty());
        QVERIFY(listener.keys.empty());
        QVERIFY(!model.find(L"", L"x"));

        // A missing value reads back with type -1 and converts to 0.
        const DevValue absent = model.value(L"g", L"x");
        QCOMPARE(absent.type, -1);
        QCOMPARE(absent.toInt64(), std::int64_t(0));

        model.setValue(L"g", L"x", DevValue(-3));
        model.setValue(L"g", L"x", DevValue::ofInt8u(7)); // another type replaces value and type
        QCOMPARE(model.value(L"g", L"x").type, int(int8u));
        QCOMPARE(model.value(L"g", L"x").toText(), std::wstring(L"7"));
        QCOMPARE(listener.keys, (std::vector<std::wstring>{L"g/x", L"g/x"}));
        // The listener ran after the store and could read the model.
        QCOMPARE(listener.seen, (std::vector<std::wstring>{L"-3", L"7"}));

        model.removeValue(L"g", L"x");
        QVERIFY(!model.find(L"g", L"x"));
    }

    void writerAndReaderThreads()
    {
        opu::DevModel model;
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int i = 0; i < 2000; ++i)
                model.setValue(L"live", L"n" + std::to_wstring(i % 50), DevValue(i));
            done = true;
        });
        std::size_t largest = 0;
        while (!done) {
            largest = std::max(largest, model.values().size());
            model.value(L"live", L"n1");
        }
        writer.join();
        QCOMPARE(model.values().size(), std::size_t(50));
        QVERIFY(largest <= 50);
    }
};

// No application object is needed here, since nothing waits on an event loop.
QTEST_APPLESS_MAIN(TestDevModel)
#include "test_dev_model.moc"
