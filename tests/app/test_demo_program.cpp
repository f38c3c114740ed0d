// veltro-demo as a process: it runs the application against its simulated controller, takes commands on standard
// input and ends with code 0 when its window closes.
#include "tests/kit/time_bound.h"
#include "web/web_client/reply_documents.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDomDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>

namespace {

// Each step of the program (its start, the link, its end) is called stuck after this: under the sanitizers on a loaded
// two-core machine a start takes up to some fifteen seconds.
constexpr int kTimeoutMs = testkit::kStuckAfterMs;
// QtTest cuts a failure's message at about a thousand characters: the program's output is shown within that.
constexpr int kShownChars = 800;

QString tailOf(const QString& output)
{
    return output.right(kShownChars);
}

// A program that does not end is made to abort; under AddressSanitizer (handle_abort) the output then shows where it
// waited. The whole output is logged, since a failure's message holds only its end.
void showWhereItWaits(QProcess& program, QString& output)
{
    ::kill(static_cast<pid_t>(program.processId()), SIGABRT);
    program.waitForFinished(kTimeoutMs);
    output += QString::fromLocal8Bit(program.readAll());
    qWarning().noquote() << output;
}

// The demo program as started here: its aborts show the stack under AddressSanitizer.
void startDemo(QProcess& demo, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan.isEmpty() ? QStringLiteral("handle_abort=1") : asan + QStringLiteral(":handle_abort=1"));
    demo.setProcessEnvironment(environment);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral(VELTRO_DEMO_PROGRAM), arguments);
}

// A form post to the service; the reply's body, or nothing on an error status.
QByteArray post(QNetworkAccessManager& network, const QUrl& url, const QByteArray& form, int* status)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = network.post(request, form);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(kTimeoutMs);
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

} // namespace

class TestDemoProgram : public QObject
{
    Q_OBJECT

private slots:
    // The console answers while the start-up still waits for a silent controller (and whatever it shows modally
    // meanwhile). "quit" ends the program with 0 once the controller answered and the window runs, and also while
    // the start-up still waits.
    void theDemoProgramEndsWithCodeZeroWhenItsWindowCloses_data()
    {
        QTest::addColumn<bool>("linkFirst");
        QTest::newRow("after the link came up") << true;
        QTest::newRow("while the start-up waits") << false;
    }
    void theDemoProgramEndsWithCodeZeroWhenItsWindowCloses()
    {
        QFETCH(bool, linkFirst);
        QTemporaryDir dir;
        QProcess demo;
        startDemo(demo, {QStringLiteral("--lock"), dir.filePath(QStringLiteral("lock")), QStringLiteral("--no-pilot"),
                         QStringLiteral("--exec"), QStringLiteral("fault silent=on")});
        QVERIFY(demo.waitForStarted(kTimeoutMs));
        QString output;
        const auto seen = [&](const char* text) {
            output += QString::fromLocal8Bit(demo.readAll());
            return output.contains(QLatin1String(text));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(seen("connect success"), qPrintable(tailOf(output)), kTimeoutMs);
        demo.write("state\n");
        QTRY_VERIFY2_WITH_TIMEOUT(seen("ok plugged"), qPrintable(tailOf(output)), kTimeoutMs);
        if (linkFirst) {
            demo.write("fault off\n");
            // Asked again until the program has the link: each answer tells the state when it was asked.
            const QDeadlineTimer deadline(kTimeoutMs);
            bool up = false;
            while (!up && !deadline.hasExpired()) {
                demo.write("link\n");
                up = QTest::qWaitFor([&] { return seen("ok link up"); }, 200);
            }
            QVERIFY2(up, qPrintable(tailOf(output)));
        }
        demo.write("quit\n");
        const bool ended = demo.waitForFinished(kTimeoutMs);
        if (!ended)
            showWhereItWaits(demo, output);
        output += QString::fromLocal8Bit(demo.readAll());
        QVERIFY2(ended, qPrintable(tailOf(output)));
        QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
        QVERIFY2(demo.exitCode() == 0, qPrintable(tailOf(output)));
        QVERIFY(output.contains(QStringLiteral("ok closing")));
        QVERIFY(output.contains(QStringLiteral("disconnect")));
    }

    // The demo's own web service offers each simulated module a firmware the pilot can download: the check names a
    // newer version, and the image downloaded by its file id has the announced size and MD5.
    void theDemoServesFirmwareForEachSimulatedModule()
    {
        QTemporaryDir dir;
        QProcess demo;
        startDemo(demo, {QStringLiteral("--lock"), dir.filePath(QStringLiteral("lock")), QStringLiteral("--no-pilot")});
        QVERIFY(demo.waitForStarted(kTimeoutMs));
        QString output;
        const auto seen = [&](const char* text) {
            output += QString::fromLocal8Bit(demo.readAll());
            return output.contains(QLatin1String(text));
        };
        QTRY_VERIFY_WITH_TIMEOUT(seen("connect success"), kTimeoutMs);

        const QRegularExpression service(QStringLiteral("web service: (http://127\\.0\\.0\\.1:\\d+)/config\\.xml"));
        const QRegularExpressionMatch address = service.match(output);
        QVERIFY2(address.hasMatch(), qPrintable(output.left(kShownChars)));
        const QString base = address.captured(1);
        QMap<int, QString> seriesOf;
        const QRegularExpression offered(QStringLiteral("firmware: module (\\d+) (\\S+) (\\S+) (\\d+) bytes"));
        for (auto it = offered.globalMatch(output); it.hasNext();) {
            const QRegularExpressionMatch line = it.next();
            seriesOf[line.captured(1).toInt()] = line.captured(2);
        }
        // The standard bus: main controller, IMU, GPS, LED, PMU and the 2.4G receiver.
        QCOMPARE(seriesOf.keys(), (QList<int>{1, 2, 3, 4, 7, 9}));
        QCOMPARE(seriesOf[9], QStringLiteral("t6_receiver24G"));

        QNetworkAccessManager network;
        for (auto it = seriesOf.cbegin(); it != seriesOf.cend(); ++it) {
            int status = 0;
            const QByteArray check = post(network, QUrl(base + QStringLiteral("/firmware")),
                                          "ssid=&series=" + it.value().toLatin1(), &status);
            QCOMPARE(status, 200);
            QDomDocument document;
            QVERIFY(bool(document.setContent(check)));
            const FirmwareDataInfo info = web::readFirmwareReply(document.documentElement(), it.key());
            QVERIFY2(info.size > 0 && !info.fileId.isEmpty(), qPrintable(it.value()));
            QVERIFY(info.version > 0x01000000);

            const QByteArray image = post(network, QUrl(base + QStringLiteral("/download")),
                                          "ssid=&id=" + QUrl::toPercentEncoding(info.fileId), &status);
            QCOMPARE(status, 200);
            QCOMPARE(int(image.size()), info.size);
            QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex()),
                     info.checksum.toLower());
        }
        demo.write("quit\n");
        const bool ended = demo.waitForFinished(kTimeoutMs);
        if (!ended)
            showWhereItWaits(demo, output);
        output += QString::fromLocal8Bit(demo.readAll());
        QVERIFY2(ended, qPrintable(tailOf(output)));
        QCOMPARE(demo.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDemoProgram)
#include "test_demo_program.moc"
