#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;

// XML from outside the program (the web service's replies, the status and language lists beside it) becomes a tree
// only after a streaming pass found its elements nested no deeper than any real document. Building a tree of 140,000
// levels takes minutes, and tearing it down recurses once per level until the stack ends.
namespace outsidexml {

// The deepest nesting accepted. Real documents nest four levels at most.
inline constexpr int kMaxDepth = 32;

// Where and why a document was refused; line and column as the parser counts them (from 1).
struct Error
{
    QString message;
    int line = 0;
    int column = 0;
};

// Whether the elements of text nest at most maxDepth deep, read as a stream: no tree is built and the pass stops at
// the first element too deep. A text that is not well-formed passes; the parser says what is wrong with it.
bool depthWithin(const QByteArray& text, int maxDepth, Error* error = nullptr);
bool depthWithin(const QString& text, int maxDepth, Error* error = nullptr);

// Parses text into document (no namespace processing) when it nests at most kMaxDepth deep; otherwise, or when the
// parser refuses it, false with error filled and document left empty.
bool parse(const QByteArray& text, QDomDocument& document, Error* error = nullptr);
bool parse(const QString& text, QDomDocument& document, Error* error = nullptr);

// "line L, column C: message".
QString describe(const Error& error);

} // namespace outsidexml
