#include "ui/html_reading.h"

#include "ui/html_syntax.h"

#include <QStringView>

#include <algorithm>

namespace htmlreading {

namespace {

// The columns a span of this value adds to its row, as many as Qt's reader could make of it: the value itself when
// it is plain digits, otherwise the widest span.
qint64 addedColumns(const QString& value)
{
    const bool digits = !value.isEmpty() && value.size() <= 5 && std::all_of(value.cbegin(), value.cend(), [](QChar c) {
        return c.unicode() >= u'0' && c.unicode() <= u'9';
    });
    if (!digits)
        return kMaxColumnSpan - 1;
    return qBound(1, value.toInt(), kMaxColumnSpan) - 1;
}

} // namespace

std::optional<QString> bounded(const QString& html, QString& why)
{
    QString text;         // html without its style elements, once one was found
    qsizetype kept = 0;   // the characters of html copied to text or to be copied
    qsizetype style = -1; // where the style element being read began
    qint64 work = 0;
    // Tag after tag, as Qt's reader reads them: the text between them holds no '<'.
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at)) {
        const htmlsyntax::Tag tag = htmlsyntax::tagAt(html, at);
        ++work;
        if (!tag.closing) {
            for (const auto& [name, value] : tag.attributes) {
                if (name == QLatin1String("colspan"))
                    work += addedColumns(value);
            }
        }
        if (work > kMaxTags) {
            why = QStringLiteral("more than %1 tags and spanned columns").arg(kMaxTags);
            return std::nullopt;
        }
        if (style < 0 && tag.opens(u"style")) {
            style = at;
        } else if (style >= 0 && tag.closes(u"style")) {
            text += QStringView(html).mid(kept, style - kept);
            kept = tag.end;
            style = -1;
        }
        at = tag.end;
    }
    if (style >= 0) {
        // A style element without its end runs to the end of the page.
        text += QStringView(html).mid(kept, style - kept);
        return text;
    }
    if (kept == 0)
        return html;
    text += QStringView(html).mid(kept);
    return text;
}

} // namespace htmlreading
