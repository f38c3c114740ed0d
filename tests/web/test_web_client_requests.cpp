// The web client's requests as the local web service receives them: the form bodies byte for byte per kind, and the
// firmware gate.
#include "tests/kit/stdout_capture.h"
#include "tests/web/web_client_rig.h"

#include "core/app_model.h"
#include "params/module_records.h"

#include <QTest>

namespace {

// Sends the request of a kind the way its callers do.
void request(DataUploader& client, int kind)
{
    // Any kind other than the three named ones is taken as a module id, so the firmware rows' 3
    // and 9 reach requestFirmwareInfo with that id.
    if (kind == DataUploader::kSoftwareInfo)
        client.requestSoftwareInfo();
    else if (kind == DataUploader::kNewsLetter)
        client.requestNewsLetter();
    else if (kind == DataUploader::kDocInfo)
        client.requestDocInfo();
    else
        client.requestFirmwareInfo(kind);
}

// Gives module 9 a record, so the receiver rows send its hardware id and version; module 3 stays
// without one and sends ten zero bytes and firmware 0.0.
void storeReceiverRecord()
{
    DeviceInfoRecord record;
    record.bytes[0] = 9;
    // Ten bytes: "T6RX-01 " plus 0xC3 0xA9. The body encodes each byte as its own character, so
    // 0xC3 becomes %C3%83 and 0xA9 becomes %C2%A9.
    std::memcpy(record.bytes + 2, "T6RX-01 \xC3\xA9", 10);
    // The two top bytes, 02 and 03, show up as firmware=2.3 in the receiver rows.
    record.setFirmwareVersion(0x02030000);
    params::storeModuleRecord(record);
}

} // namespace

class TestWebClientRequests : public QObject
{
    Q_OBJECT

private slots:
    void formBodies_data();
    void formBodies();
    void firmwareGate_data();
    void firmwareGate();
    void gateOpensWithTheReplyOrAReset();
};

void TestWebClientRequests::formBodies_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // An empty ssid is still sent as an empty "ssid=" field.
    QTest::newRow("software, before a login") << 35 << ""
                                              << ""
                                              << "/software" << QByteArray("ssid=&series=t6&software=1.0.4.0");
    // Space, slash and é are percent-encoded (%20, %2F, %C3%A9), while "~" passes through
    // unchanged.
    QTest::newRow("announcements, token encoded")
        << 32 << "a b/\u00e9~"
        << ""
        << "/news" << QByteArray("ssid=a%20b%2F%C3%A9~&series=t6&software=1.0.4.0");
    QTest::newRow("documents") << 33 << "tok"
                               << ""
                               << "/doc" << QByteArray("ssid=tok&series=t6&software=1.0.4.0&doc=0");
    QTest::newRow("firmware, module without a record")
        << 3 << ""
        << ""
        << "/firmware"
        << QByteArray("hwid=%00%00%00%00%00%00%00%00%00%00&firmware=0.0&series=t6_gps&ssid=&software=1.0");
    // The receiver's series follows receiver_freq: "2.4G" gives t6_receiver24G, and an empty
    // frequency gives an empty series.
    QTest::newRow("firmware, receiver 2.4G")
        << 9 << "tok"
        << "2.4G"
        << "/firmware"
        << QByteArray("hwid=T6RX-01%20%C3%83%C2%A9&firmware=2.3&series=t6_receiver24G&ssid=tok&software=1.0");
    QTest::newRow("firmware, receiver frequency unknown")
        << 9 << ""
        << ""
        << "/firmware" << QByteArray("hwid=T6RX-01%20%C3%83%C2%A9&firmware=2.3&series=&ssid=&software=1.0");
}

void TestWebClientRequests::formBodies()
{
    QFETCH(int, kind);
    QFETCH(QString, ssid);
    QFETCH(QString, frequency);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    WebClientRig rig;
    QVERIFY(rig.loadConfig());
    storeReceiverRecord();
    // Set after the record is stored and before the request, so the body picks them up when the
    // request is sent.
    qAppModel::instance()->value("ssid") = ssid;
    qAppModel::instance()->value("receiver_freq") = frequency;
    // Drops anything logged while the rig started, so exactly one request is expected.
    rig.web->clearLog();
    request(rig.client, kind);
    // The request reaches the service asynchronously, so the log is polled until it holds the one
    // entry.
    QTRY_COMPARE(rig.web->requests().size(), 1);
    const websim::LoggedRequest& sent = rig.web->requests().first();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.path, path);
    QCOMPARE(sent.body, body);
}

void TestWebClientRequests::firmwareGate_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("uploading");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("line");
    // Without an upload, module 3 is refused only while its first check is still unanswered. The
    // late answer takes 500 ms, so the second call comes too early.
    QTest::newRow("check awaited") << 3 << false << true << "IsReplyFinished[3] = 0,Status:0";
    QTest::newRow("upload running") << 3 << true << false << "IsReplyFinished[3] = 1,Status:1";
    QTest::newRow("module 0") << 0 << false << false << "Device Id 0 not found!";
    QTest::newRow("module 16") << 16 << false << false << "Device Id 16 not found!";
    QTest::newRow("module 40") << 40 << false << false << "Device Id 40 not found!";
    QTest::newRow("module -1") << -1 << false << false << "Device Id -1 not found!";
}

void TestWebClientRequests::firmwareGate()
{
    QFETCH(int, module);
    QFETCH(bool, uploading);
    QFETCH(bool, pending);
    QFETCH(QString, line);
    WebClientRig rig;
    QVERIFY(rig.loadConfig());
    // A 500 ms delay keeps the first request of the pending row outstanding when the refused call
    // is made.
    rig.web->setAnswer("/firmware", websim::Answer::Late, 500);
    rig.web->clearLog();
    if (pending) {
        QVERIFY(rig.client.requestFirmwareInfo(module));
        QTRY_COMPARE(rig.web->requests().size(), 1);
    }
    qAppModel::instance()->setAppState(uploading ? qAppModel::Upgrading : qAppModel::Idle);
    // Removes the pending row's first request, so the log can only show what the refused call
    // sent.
    rig.web->clearLog();
    testkit::StdoutCapture out;
    QVERIFY(!rig.client.requestFirmwareInfo(module));
    QVERIFY2(out.finish().contains(line), qPrintable(line));
    // Waits past the 500 ms delay, so a request that slipped out would be logged, and the late
    // answer has time to arrive.
    QTest::qWait(800); // no request goes out
    QCOMPARE(rig.web->requestPaths(), QStringList());
    // Only the pending row's first request gets an answer, so only it yields a firmware result.
    QCOMPARE(rig.firmware.size(), pending ? 1 : 0);
}

void TestWebClientRequests::gateOpensWithTheReplyOrAReset()
{
    WebClientRig rig;
    QVERIFY(rig.loadConfig());
    // A silent answer never replies, so the gate for module 2 opens only through resetReplyFlags.
    rig.web->setAnswer("/firmware", websim::Answer::Silent);
    QVERIFY(rig.client.requestFirmwareInfo(2));
    QVERIFY(!rig.client.requestFirmwareInfo(2));
    rig.client.resetReplyFlags();
    QVERIFY(rig.client.requestFirmwareInfo(2));

    rig.web->setAnswer("/firmware", websim::Answer::Normal);
    QVERIFY(rig.client.requestFirmwareInfo(4));
    // A receiver may ask again for the same module from within the result.
    bool askedAgain = false;
    // askedAgain turns true only if the gate for module 4 is already open when firmwareCheckResult
    // is emitted.
    QObject::connect(&rig.client, &DataUploader::firmwareCheckResult, [&](FirmwareDataInfo& info) {
        if (info.moduleId == 4 && !askedAgain)
            askedAgain = rig.client.requestFirmwareInfo(4);
    });
    QTRY_VERIFY(askedAgain);
}

// The requests need no widgets, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestWebClientRequests)
#include "test_web_client_requests.moc"
