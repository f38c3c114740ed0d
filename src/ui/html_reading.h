#pragma once

#include <QString>

#include <optional>

// What Qt's HTML reader is given of an outside page. The reader's time is not linear in the text: it grows with the
// square of how deeply elements nest, with the style rules times the elements they are matched against, and with
// the cells of a table, which a column span widens up to 20,480 columns a row. None of this is judged here (the page
// allow-list judges the document Qt reads); this only keeps the reading short. The page is read as Qt reads it
// (htmlsyntax), so a tag or a span spelt in any way Qt reads counts:
// - style elements are removed (no style sheet survives the allow-list, and their rules would be matched against
//   every element);
// - a page is read only when its tags and the columns its spans add stay within kMaxTags. Spans written in any other
//   way than plain digits count as the widest Qt makes, so what passes costs Qt no more than kMaxTags elements would.
namespace htmlreading {

// Up to this many tags (about a hundred times what a help page has) Qt reads a page well within a second.
inline constexpr int kMaxTags = 1000;
// The widest column span Qt's reader makes.
inline constexpr int kMaxColumnSpan = 20480;

// The text to give Qt's reader for html, or none with why saying why the page is not read.
std::optional<QString> bounded(const QString& html, QString& why);

} // namespace htmlreading
