#pragma once

#include <QStringView>
#include <QTranslator>

// Whether translation holds markup its source does not: a tag ('<' up to the next '>', or to the end) or an entity
// ('&' up to a ';' a few characters on) more often than the source holds that same text. Labels show a text with
// markup as rich text, where an added <img> or <link> reads any file or device it names. Linear in both lengths.
bool addsMarkup(QStringView source, QStringView translation);

// A translation catalogue whose translations may hold only the markup of their sources: one that adds any counts as
// untranslated, so the source text shows.
class MarkupKeepingTranslator : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};
