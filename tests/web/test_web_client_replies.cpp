// The web client's replies from the local web service: each kind answered normally, percent-encoded, empty, not as
// XML, with the login expired ("-1"), oversized, failed or too late; the configuration document; printed texts.
#include "tests/kit/stdout_capture.h"
#include "tests/kit/time_bound.h"
#include "tests/web/web_client_rig.h"

#include "core/app_model.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// What the client emitted, one line per result, the service's address written as BASE.
QString summary(const WebClientRig& rig, const RecordingLogin& login)
{
    // Lines follow a fixed order by kind of result, not by order of arrival, so the expected texts
    // in eachKind_data do not depend on which signal came first.
    QStringList lines;
    for (int status : rig.statuses)
        lines << QStringLiteral("status %1").arg(status);
    for (const auto& pair : rig.latest)
        lines << QStringLiteral("latest %1 %2").arg(pair.first, pair.second);
    for (const SoftwareInfo& info : rig.software)
        lines << QStringLiteral("software %1 %2 %3 %4")
                     .arg(QString::number(info.version, 16), info.note, info.url)
                     .arg(int(info.mustUpdate));
    for (const FirmwareDataInfo& info : rig.firmware)
        lines << QStringLiteral("firmware %1 %2 %3 %4 %5 %6")
                     .arg(info.moduleId)
                     .arg(QString::number(info.version, 16), info.fileId)
                     .arg(info.size)
                     .arg(info.checksum, info.infoUrl);
    for (const auto& pair : rig.news)
        lines << QStringLiteral("news %1 %2").arg(pair.first).arg(pair.second);
    // Only whether any disabled result came is shown, not how many.
    if (rig.disabled > 0)
        lines << QStringLiteral("disabled");
    if (!login.calls.isEmpty())
        lines << QStringLiteral("login: ") + login.calls.join(QStringLiteral(", "));
    // Replacing the service's address lets the expected texts be fixed strings.
    return lines.join(QStringLiteral("; ")).replace(rig.web.base(), QStringLiteral("BASE"));
}

void request(DataUploader& client, int kind)
{
    // Any kind other than the three named ones is taken as a firmware module id, so kind 3 calls
    // requestFirmwareInfo(3).
    if (kind == DataUploader::kServerConfig)
        client.requestServerConfig();
    else if (kind == DataUploader::kSoftwareInfo)
        client.requestSoftwareInfo();
    else if (kind == DataUploader::kNewsLetter)
        client.requestNewsLetter();
    else
        client.requestFirmwareInfo(kind);
}

const char* routeOf(int kind)
{
    // Must match request: every firmware module id maps to "/firmware", the route on which the
    // answer is set and the request count is checked.
    switch (kind) {
    case DataUploader::kServerConfig:
        return "/config.xml";
    case DataUploader::kSoftwareInfo:
        return "/software";
    case DataUploader::kNewsLetter:
        return "/news";
    default:
        return "/firmware";
    }
}

} // namespace

class TestWebClientReplies : public QObject
{
    Q_OBJECT

private slots:
    void eachKind_data();
    void eachKind();
    void aDeeplyNestedConfigurationIsRefusedAtOnce();
    void documentWithoutLoginChangesNothing();
    void addressesThatAreNotWebAddresses();
    void disabledVersion();
    void printedTextsLoseControlCharacters();
};

void TestWebClientReplies::eachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("answer");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("expected");
    using websim::Answer;
    const QString software = "latest 2.1 1.0.5.0; software 1000500 BASE/notes.html BASE/download/veltro 1";
    // An empty result still emits one entry: version 0 with an empty note and address, the spaces
    // holding the empty fields. noGps likewise keeps module id 3, with version 0, size 0 and empty
    // texts.
    const QString noSoftware = "software 0   0";
    const QString gps = "firmware 3 2010000 fw-gps-21 1234 9e107d9d372bb6826bd81d3542a419d6 "
                        "BASE/info?id=7&type=0&language=en_US";
    const QString noGps = "firmware 3 0  0  ";
    const QString news = "news BASE/info?id=9&type=1&language=en_US 4";
    const QString noNews = "news  0";
    // An expired login shows up as the dialog's recorded calls after the usual results, since
    // summary puts login last.
    const QString relogin = "; login: state 0, post";
    struct Kind
    {
        const char* name;
        int kind;
        QString normal;
        QString empty;
        QString notXml;
    };
    // These numbers must equal the DataUploader kind constants tested in request and routeOf, or a
    // row falls through to the firmware branch. An empty expected text means no result is emitted,
    // as for software and announcements that are not XML.
    const Kind kinds[] = {
        {"configuration", 0, "status 0", "status 1", "status 1"},
        {"software", 35, software, noSoftware, ""},
        {"firmware", 3, gps, noGps, noGps},
        {"announcements", 32, news, noNews, ""},
    };
    for (const Kind& k : kinds) {
        // Captures k by reference, used only within the same loop pass, and names each row "kind,
        // answer".
        auto row = [&](const char* what, Answer answer, qint64 amount, const QString& expected) {
            QTest::addRow("%s, %s", k.name, what) << k.kind << int(answer) << amount << expected;
        };
        row("normal", Answer::Normal, 0, k.normal);
        row("percent-encoded", Answer::PercentEncoded, 0, k.normal);
        row("login expired", Answer::ExpiredLogin, 0, k.normal + relogin);
        row("empty", Answer::Empty, 0, k.empty);
        row("not XML", Answer::NotXml, 0, k.notXml);
        // The amounts per answer are one byte past 1 MiB for oversized, status 503 for the HTTP
        // error, a 300 ms delay for the late answer and the nesting depth for the nested one.
        row("oversized", Answer::Oversized, 1024 * 1024 + 1, k.empty);
        row("HTTP error", Answer::HttpError, 503, k.empty);
        row("hung up", Answer::HangUp, 0, k.empty);
        row("no answer in time", Answer::Silent, 0, k.empty);
        row("late but in time", Answer::Late, 300, k.normal);
        row("nested 140,000 deep", Answer::Nested, 140000, k.notXml);
    }
}

void TestWebClientReplies::eachKind()
{
    QFETCH(int, kind);
    QFETCH(int, answer);
    QFETCH(qint64, amount);
    QFETCH(QString, expected);
    WebClientRig rig;
    RecordingLogin login;
    rig.client.setLoginDialog(&login);
    // The late answer's 300 ms must stay below this bound and the silent answer must outlast it.
    // It is also short enough for the results to arrive within the usual QTRY wait.
    rig.client.setTransferTimeout(std::chrono::milliseconds(1500));
    rig.web->setSoftwareOffer(websim::SoftwareOffer{"1.0.5.0", "1", {}, {}});
    rig.web->setLatestVersions("2.1", "1.0.5.0");
    rig.web->setFirmwareOffer(
        "t6_gps", websim::FirmwareOffer{"2.1.0.0", "fw-gps-21", 1234, "9e107d9d372bb6826bd81d3542a419d6", "7"});
    rig.web->setAnnouncement("9", 4);
    // Every kind but the configuration first needs a loaded configuration. Clearing its status
    // keeps "status 0" out of the summary.
    if (kind != DataUploader::kServerConfig) {
        QVERIFY(rig.loadConfig());
        rig.statuses.clear();
    }
    rig.web->setAnswer(routeOf(kind), websim::Answer(answer), amount);
    request(rig.client, kind);
    // With nothing expected, the test checks that the request reached the service exactly once and
    // then waits to see that no result appears.
    if (expected.isEmpty()) {
        QTRY_COMPARE(rig.web->requestPaths().count(routeOf(kind)), 1);
        QTest::qWait(300); // no result from it
    } else {
        QVERIFY(rig.waitForResults(1));
        QTRY_COMPARE(summary(rig, login), expected);
    }
    // A second look after a pause catches a duplicate or late extra result.
    QTest::qWait(50); // nothing more follows
    QCOMPARE(summary(rig, login), expected);
    // Every row, refused and timed-out ones included, must leave the reply for that kind finished.
    QVERIFY(rig.client.isReplyFinishedFor(kind));
}

// A configuration nested 140,000 deep (980 KB, under the reply limit; fetched before any login) held the window
// for minutes and then ended the stack when its tree was torn down: it is refused before a tree is built, at the
// first element past the nodes any reply needs (outsidexml::kMaxNodes).
void TestWebClientReplies::aDeeplyNestedConfigurationIsRefusedAtOnce()
{
    WebClientRig rig;
    rig.web->setAnswer("/config.xml", websim::Answer::Nested, 140000);
    testkit::StdoutCapture out;
    QElapsedTimer timer;
    rig.client.requestServerConfig();
    QTRY_VERIFY(rig.web->requestPaths().contains("/config.xml"));
    // Timing starts once the service has seen the request, so the bound covers the client's
    // handling of the reply rather than the connection.
    timer.start();
    QVERIFY(rig.waitForResults(1));
    QVERIFY2(timer.elapsed() < testkit::kStuckAfterMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(rig.statuses, QList<int>{1});
    const QString printed = out.finish();
    // The printed refusal gives the position where reading stopped and the element limit.
    QVERIFY2(printed.contains("[0] reply refused: line 1, column 12289: more than 4096 elements"), qPrintable(printed));
    // Alive and reading the next configuration.
    rig.web->setAnswer("/config.xml", websim::Answer::Normal);
    // A normal configuration still loads afterwards, so the refusal left the client able to read
    // replies.
    QVERIFY(rig.loadConfig());
}

void TestWebClientReplies::documentWithoutLoginChangesNothing()
{
    WebClientRig rig;
    QVERIFY(rig.loadConfig());
    const QString doc = qAppModel::instance()->value("doc_update_url");
    QCOMPARE(doc, rig.web.base() + "/doc");
    // A configuration without a login address is refused as a whole. loadConfig fails, status 1
    // follows the earlier 0, the document address keeps its earlier value even though a new one
    // was offered, and the earlier configuration stays in use.
    rig.web->setConfigAddress("Login", "");
    rig.web->setConfigAddress("Doc", rig.web.base() + "/elsewhere");
    QVERIFY(!rig.loadConfig());
    QCOMPARE(rig.statuses, QList<int>({0, 1}));
    QCOMPARE(qAppModel::instance()->value("doc_update_url"), doc);
    QVERIFY(rig.client.hasServerConfig());
}

void TestWebClientReplies::addressesThatAreNotWebAddresses()
{
    WebClientRig rig;
    rig.web->setConfigAddress("Doc", "file:///etc/passwd");
    rig.web->setConfigAddress("NewsLetter", "javascript:alert(1)");
    rig.web->setConfigAddress("Register", "ftp://example.org/r");
    QVERIFY(rig.loadConfig());
    qAppModel* model = qAppModel::instance();
    // Rejected addresses are stored empty. The register address ends up as the bare "/en_US", and
    // the help address is still built on the service's base.
    QCOMPARE(model->value("doc_update_url"), QString());
    QCOMPARE(model->value("news_update_url"), QString());
    QCOMPARE(model->value("reg_server_url"), QStringLiteral("/en_US"));
    QCOMPARE(model->value("online_help_main_url"), rig.web.base() + "/help/en_US/main.html");
    // Clearing the log shows that the two requests below send nothing: news emits one empty entry
    // with count 0, and the document request simply finishes.
    rig.web->clearLog();
    rig.client.requestNewsLetter();
    rig.client.requestDocInfo();
    QVERIFY(rig.waitForResults(2));
    QCOMPARE(rig.news, (QList<QPair<QString, int>>{{QString(), 0}}));
    QVERIFY(rig.client.isReplyFinishedFor(DataUploader::kDocInfo));
    QCOMPARE(rig.web->requestPaths(), QStringList());

    // A login address that is not http or https names no login service.
    rig.web->setConfigAddress("Login", "ftp://example.org/login");
    QVERIFY(!rig.loadConfig());
}

void TestWebClientReplies::disabledVersion()
{
    WebClientRig rig;
    QVERIFY(rig.loadConfig());
    // A disabled state in the offer emits the disabled result and no software entry, while the
    // latest versions are still reported once.
    rig.web->setSoftwareOffer(websim::SoftwareOffer{"1.0.5.0", "2", {}, {}});
    rig.client.requestSoftwareInfo();
    QTRY_COMPARE(rig.disabled, 1);
    QTest::qWait(100); // no offer follows
    QCOMPARE(rig.software.size(), 0);
    QCOMPARE(rig.latest.size(), 1);
}

void TestWebClientReplies::printedTextsLoseControlCharacters()
{
    WebClientRig rig;
    QVERIFY(rig.loadConfig());
    // The CR LF inside the offered version must not reach the printed output.
    rig.web->setSoftwareOffer(websim::SoftwareOffer{"1.0.5.0\r\nInjected: yes", "0", {}, {}});
    testkit::StdoutCapture out;
    rig.client.requestSoftwareInfo();
    QTRY_COMPARE(rig.software.size(), 1);
    const QString printed = out.finish();
    // Both control characters are removed and the text after them joins the same line, so it
    // cannot pose as a line of its own.
    QVERIFY2(printed.contains("software :ver=1.0.5.0Injected: yes,note="), qPrintable(printed));
    QVERIFY(!printed.contains("\nInjected"));
}

QTEST_GUILESS_MAIN(TestWebClientReplies)
#include "test_web_client_replies.moc"
