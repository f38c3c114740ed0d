// veltro-websim: the local web service on 127.0.0.1 for tests and the demo. Prints its configuration address, the
// member account and one line per request.
#include "sim/web/request_line.h"
#include "sim/web/web_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

void printLine(const QString& line)
{
    // Flushing after each line lets a process reading the pipe see it at once.
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The local web service of the T6 configuration tool."));
    parser.addHelpOption();
    // Port 0, and any text toUInt cannot read, lets the system pick a free port.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption account(QStringLiteral("account"), QStringLiteral("Member account email:password."),
                                     QStringLiteral("account"), QStringLiteral("pilot@veltro.test:veltro"));
    const QCommandLineOption software(QStringLiteral("software"),
                                      QStringLiteral("Offer the program version a.b.c.d[:status]."),
                                      QStringLiteral("offer"));
    const QCommandLineOption answer(QStringLiteral("answer"),
                                    QStringLiteral("Route answers otherwise: /route=kind[:amount], kinds normal, "
                                                   "percent, expired, empty, not-xml, oversized, late, http-error, "
                                                   "hang-up, silent, nested."),
                                    QStringLiteral("script"));
    const QCommandLineOption documents(QStringLiteral("documents"),
                                       QStringLiteral("Offer the document archive in this file as a newer version."),
                                       QStringLiteral("archive"));
    parser.addOptions({port, account, software, answer, documents});
    parser.process(app);

    websim::WebService service;
    const QString accountText = parser.value(account);
    // Split at the first colon, so the password may itself contain colons; no colon or an empty
    // email ends with exit code 2, the code for every bad argument.
    const qsizetype colon = accountText.indexOf(QLatin1Char(':'));
    if (colon <= 0) {
        std::fprintf(stderr, "veltro-websim: --account wants email:password\n");
        return 2;
    }
    service.addAccount(accountText.left(colon), accountText.mid(colon + 1));
    if (parser.isSet(software)) {
        // The text before the first colon is the offered version, and the text after it, "0" when
        // absent, is passed as the second field; the last two fields stay empty.
        const QStringList parts = parser.value(software).split(QLatin1Char(':'));
        service.setSoftwareOffer(websim::SoftwareOffer{parts.value(0), parts.value(1, QStringLiteral("0")), {}, {}});
        // The offered version is also passed as the second latest version.
        service.setLatestVersions(QStringLiteral("1.1"), parts.value(0));
    }
    // Each --answer names its route before the first '='; a missing or empty route or an
    // unreadable kind stops the program with code 2.
    for (const QString& script : parser.values(answer)) {
        websim::Answer kind{};
        qint64 amount = 0;
        const qsizetype equals = script.indexOf(QLatin1Char('='));
        if (equals <= 0 || !websim::parseAnswer(script.mid(equals + 1), kind, amount)) {
            std::fprintf(stderr, "veltro-websim: cannot read --answer %s\n", qPrintable(script));
            return 2;
        }
        service.setAnswer(script.left(equals), kind, amount);
    }
    if (parser.isSet(documents)) {
        // The whole archive is read into memory and offered as document version 99.
        QFile archive(parser.value(documents));
        if (!archive.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "veltro-websim: cannot read %s\n", qPrintable(parser.value(documents)));
            return 2;
        }
        service.setDocumentOffer(99, archive.readAll());
    }
    // A failure to listen ends with code 1, apart from the argument errors.
    if (!service.listen(static_cast<quint16>(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "veltro-websim: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    // Connected before app.exec, so every request the event loop serves is printed.
    QObject::connect(&service, &websim::WebService::requestLogged, &service,
                     [](const websim::LoggedRequest& request) { printLine(websim::requestLine(request)); });
    // The configuration address is printed before the account.
    printLine(QStringLiteral("configuration: %1").arg(service.configUrl().toString()));
    printLine(QStringLiteral("member: %1 password: %2").arg(accountText.left(colon), accountText.mid(colon + 1)));
    return app.exec();
}
