// The local web service on its own: the program prints its address and logs requests, logins answer by account, and
// scripted answers reach a real HTTP client as scripted.
#include "tests/kit/local_web_service.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

namespace {

// The outcome of one request as the tests compare it: the transport error, the HTTP status, and
// the body read after the reply finished.
struct Fetched
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

// Sends a GET when form is null, which the default {} is, and otherwise POSTs form as a urlencoded
// body. The 3 s transfer timeout aborts a stalled transfer before the 10 s wait runs out. That is
// how the "silent" row ends as a transport error instead of hanging.
Fetched fetch(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& form = {})
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setTransferTimeout(3000);
    QNetworkReply* reply = form.isNull() ? manager.get(request) : manager.post(request, form);
    // The reply emits finished from the event loop that wait() runs, so the spy, connected after
    // the request starts, still sees it.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(10000);
    // When no HTTP response arrived, the status attribute is invalid and toInt() gives 0; the
    // "hang up" and "silent" rows expect exactly that.
    Fetched out{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    // The reply is deleted here rather than left to the manager until the manager itself goes
    // away.
    delete reply;
    return out;
}

// Gives the hex MD5 digest, the form in which the login rows send a good password; the "plain
// password" row sends the raw text and is refused.
QByteArray md5Text(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// Gives "<not xml>" when the body does not parse, so rows can expect that marker. When the root
// has no such child it gives an empty text, which is why the member row expects "" as its error
// code.
QString firstText(const QByteArray& document, const QString& name)
{
    QDomDocument dom;
    if (!dom.setContent(document))
        return QStringLiteral("<not xml>");
    return dom.documentElement().firstChildElement(name).text();
}

} // namespace

class TestWebService : public QObject
{
    Q_OBJECT

private slots:
    void configurationNamesOwnRoutes();
    void loginAnswersByAccount_data();
    void loginAnswersByAccount();
    void scriptedAnswers_data();
    void scriptedAnswers();
    void programPrintsAddressAndRequests();
};

// Each named route in the served configuration must point back under this service's base. The
// en_US help page it names must then load and mention its language.
void TestWebService::configurationNamesOwnRoutes()
{
    testkit::LocalWebService web;
    QVERIFY(web.isListening());
    QNetworkAccessManager manager;
    const Fetched config = fetch(manager, web.configUrl());
    QCOMPARE(config.status, 200);
    QDomDocument dom;
    QVERIFY(dom.setContent(config.body));
    const QDomElement root = dom.documentElement();
    for (const char* element : {"Login", "Register", "ForgotPassword", "SoftInfo", "Firmware", "WareDownload", "Doc",
                                "NewsLetter", "QueryInfo"}) {
        const QString url = root.firstChildElement(QLatin1String(element)).firstChildElement("Url").text();
        // The element name is the failure message, so a failing check shows which route is wrong.
        QVERIFY2(url.startsWith(web.base() + '/'), element);
    }
    const QDomElement main = root.firstChildElement("WIKI_ZUD").firstChildElement("page_main");
    QCOMPARE(main.firstChildElement().attribute("language"), QStringLiteral("en_US"));
    const Fetched help = fetch(manager, QUrl(main.firstChildElement().text()));
    QCOMPARE(help.status, 200);
    QVERIFY(help.body.contains("en_US"));
}

void TestWebService::loginAnswersByAccount_data()
{
    QTest::addColumn<QByteArray>("email");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("errorCode");
    const QByteArray good = md5Text(testkit::LocalWebService::kPassword);
    // Emails are already percent-encoded, with @ as %40, because the body is sent urlencoded as it
    // stands.
    QTest::newRow("member") << QByteArray("pilot%40veltro.test") << good << false << "tok"
                            << "";
    QTest::newRow("plain password") << QByteArray("pilot%40veltro.test") << QByteArray("veltro") << false << "0"
                                    << "3001";
    QTest::newRow("stranger") << QByteArray("x%40y.z") << good << false << "0"
                              << "3001";
    QTest::newRow("not activated") << QByteArray("new%40veltro.test") << md5Text("fresh") << false << "0"
                                   << "1002";
    QTest::newRow("busy") << QByteArray("pilot%40veltro.test") << good << true << "0"
                          << "4002";
}

void TestWebService::loginAnswersByAccount()
{
    QFETCH(QByteArray, email);
    QFETCH(QByteArray, password);
    QFETCH(bool, busy);
    QFETCH(QString, code);
    QFETCH(QString, errorCode);
    testkit::LocalWebService web;
    // The "not activated" row logs in with this account and its own password; the other rows use
    // the service's own account.
    web->addAccount("new@veltro.test", "fresh", false);
    web->setLoginBusy(busy);
    QNetworkAccessManager manager;
    const Fetched reply = fetch(manager, QUrl(web.base() + "/login"),
                                "email=" + email + "&password=" + password + "&series=t6&language=en_US");
    // A prefix match lets the member row accept any code that begins with "tok".
    QVERIFY(firstText(reply.body, "code").startsWith(code));
    QCOMPARE(firstText(reply.body, "error_code"), errorCode);
    // Exactly one request is logged, and its form keeps the sending order. Email comes first,
    // decoded from percent encoding, and language comes fourth, after password and series.
    QCOMPARE(web->requests().size(), 1);
    const websim::FormPairs& form = web->requests().first().form;
    QCOMPARE(form.size(), 4);
    QCOMPARE(form[0].first, QStringLiteral("email"));
    QCOMPARE(form[0].second, QString::fromUtf8(QByteArray::fromPercentEncoding(email)));
    QCOMPARE(form[3], qMakePair(QStringLiteral("language"), QStringLiteral("en_US")));
}

void TestWebService::scriptedAnswers_data()
{
    QTest::addColumn<int>("answer");
    // The amount is read per answer: for the "http error" row, 503 comes back as the HTTP status.
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code"); // of the parsed reply; "<not xml>" when it does not parse
    QTest::addColumn<bool>("transportError");
    QTest::newRow("normal") << int(websim::Answer::Normal) << qint64(0) << 200 << "0" << false;
    QTest::newRow("expired login") << int(websim::Answer::ExpiredLogin) << qint64(0) << 200 << "0" << false;
    QTest::newRow("empty") << int(websim::Answer::Empty) << qint64(0) << 200 << "<not xml>" << false;
    QTest::newRow("not xml") << int(websim::Answer::NotXml) << qint64(0) << 200 << "<not xml>" << false;
    QTest::newRow("late") << int(websim::Answer::Late) << qint64(300) << 200 << "0" << false;
    QTest::newRow("http error") << int(websim::Answer::HttpError) << qint64(503) << 503 << "<not xml>" << true;
    QTest::newRow("hang up") << int(websim::Answer::HangUp) << qint64(0) << 0 << "<not xml>" << true;
    // "hang up" and "silent" both end with no status and a transport error; "silent" ends only
    // through fetch's transfer timeout.
    QTest::newRow("silent") << int(websim::Answer::Silent) << qint64(0) << 0 << "<not xml>" << true;
}

void TestWebService::scriptedAnswers()
{
    QFETCH(int, answer);
    QFETCH(qint64, amount);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(bool, transportError);
    testkit::LocalWebService web;
    web->setDocumentOffer(0, {});
    web->setAnswer("/doc", websim::Answer(answer), amount);
    QNetworkAccessManager manager;
    const Fetched reply = fetch(manager, QUrl(web.base() + "/doc"), "ssid=&series=t6");
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error != QNetworkReply::NoError, transportError);
    QCOMPARE(firstText(reply.body, "code"), code);
    // An expired login still answers code 0 at the top level; the -1 sits in a nested root
    // element.
    if (websim::Answer(answer) == websim::Answer::ExpiredLogin) {
        QDomDocument dom;
        QVERIFY(dom.setContent(reply.body));
        QCOMPARE(dom.documentElement().firstChildElement("root").firstChildElement("code").text(), "-1");
    }
}

void TestWebService::programPrintsAddressAndRequests()
{
    // The program runs as a separate process; its configuration address comes from what it prints.
    testkit::WebServiceProcess program(QStringLiteral(VELTRO_WEBSIM_PROGRAM));
    QVERIFY(program.configUrl().isValid());
    QCOMPARE(program.configUrl().host(), QStringLiteral("127.0.0.1"));
    QNetworkAccessManager manager;
    // The replies are ignored: only the program's request log is checked.
    fetch(manager, program.configUrl());
    fetch(manager, program.configUrl().resolved(QUrl("/login")),
          "email=pilot%40veltro.test&password=" + md5Text("veltro") + "&series=t6&language=en_US");
    // The output reaches the test asynchronously, so the check polls until the login line appears.
    // The password shows as *** and its digest appears nowhere.
    QTRY_VERIFY(program.output().contains("POST /login email=pilot@veltro.test password=*** series=t6"));
    QVERIFY(program.output().contains("GET /config.xml"));
    QVERIFY(!program.output().contains(md5Text("veltro")));
}

// No widgets are created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestWebService)
#include "test_web_service.moc"
