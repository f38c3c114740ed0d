/*
 * Formats one logged request as a single text line and reads --answer scripts into an Answer kind
 * and an amount; printable drops control characters from every part taken from the request.
 */
#include "sim/web/request_line.h"

namespace websim {

namespace {

QString printable(QString text)
{
    // Other_Control covers line breaks and tabs, so text from a request cannot start a new log
    // line.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text;
}

} // namespace

QString requestLine(const LoggedRequest& request)
{
    QString line = QString::fromLatin1(request.method) + QLatin1Char(' ') + printable(request.path);
    if (!request.query.isEmpty())
        line += QLatin1Char('?') + printable(request.query);
    for (const auto& pair : request.form) {
        // Names match exactly and case-sensitively; an empty secret stays empty, so the log still
        // shows whether one was sent.
        const bool secret = pair.first == QLatin1String("password") || pair.first == QLatin1String("ssid");
        line += QLatin1Char(' ') + printable(pair.first) + QLatin1Char('=') +
                (secret && !pair.second.isEmpty() ? QStringLiteral("***") : printable(pair.second));
    }
    return line;
}

bool parseAnswer(const QString& text, Answer& answer, qint64& amount)
{
    static const QList<QPair<QString, Answer>> kNames = {
        {"normal", Answer::Normal}, {"percent", Answer::PercentEncoded}, {"expired", Answer::ExpiredLogin},
        {"empty", Answer::Empty},   {"not-xml", Answer::NotXml},         {"oversized", Answer::Oversized},
        {"late", Answer::Late},     {"http-error", Answer::HttpError},   {"hang-up", Answer::HangUp},
        {"silent", Answer::Silent}, {"nested", Answer::Nested},
    };
    const QString name = text.section(QLatin1Char(':'), 0, 0);
    // section from field 1 to the end takes everything after the first colon, so "late:1:2" gives
    // "1:2", which toLongLong rejects; "late:" gives amount 0.
    const QString number = text.section(QLatin1Char(':'), 1);
    bool ok = true;
    amount = number.isEmpty() ? 0 : number.toLongLong(&ok);
    if (!ok || amount < 0)
        return false;
    // amount is already set even when the name turns out unknown; answer is written only on a
    // match.
    for (const auto& known : kNames) {
        if (known.first == name) {
            answer = known.second;
            return true;
        }
    }
    return false;
}

} // namespace websim
