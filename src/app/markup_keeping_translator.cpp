#include "app/markup_keeping_translator.h"

#include <QHash>

namespace {

// The longest entity name looked for; Qt's rich text reads names of at most nine characters.
constexpr qsizetype kMaxEntity = 32;

// Calls found(markup) for each tag and entity of text, in one forward pass.
template <typename Found>
void forEachMarkup(QStringView text, Found found)
{
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'<') {
            const qsizetype close = text.indexOf(u'>', i + 1);
            const qsizetype end = close < 0 ? text.size() : close + 1;
            found(text.sliced(i, end - i));
            i = end;
        } else if (text[i] == u'&') {
            qsizetype end = i + 1;
            // An entity's name ends at ';'; a space, '<' or '&' first makes the '&' plain text.
            while (end < text.size() && end - i <= kMaxEntity && text[end] != u';' && text[end] != u'<' &&
                   text[end] != u'&' && !text[end].isSpace())
                ++end;
            if (end < text.size() && text[end] == u';') {
                found(text.sliced(i, end + 1 - i));
                i = end + 1;
            } else {
                i = end;
            }
        } else {
            ++i;
        }
    }
}

} // namespace

bool addsMarkup(QStringView source, QStringView translation)
{
    QHash<QStringView, int> left;
    forEachMarkup(source, [&left](QStringView markup) { ++left[markup]; });
    bool added = false;
    forEachMarkup(translation, [&left, &added](QStringView markup) {
        const auto kept = left.find(markup);
        if (kept == left.end() || kept.value() == 0)
            added = true;
        else
            --kept.value();
    });
    return added;
}

QString MarkupKeepingTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                           int n) const
{
    QString translation = QTranslator::translate(context, sourceText, disambiguation, n);
    if (translation.isEmpty() || !addsMarkup(QString::fromUtf8(sourceText), translation))
        return translation;
    return QString();
}
