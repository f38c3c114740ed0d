#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

class QDomDocument;

// XML from outside the program (the web service's replies, the status and language lists beside it) becomes a tree
// only after passes that keep Qt's reader to work linear in the text. Qt expands the entities a document type
// declaration defines without bounding their total size (a 1 MB reply grows to gigabytes), checks the attributes of
// a start tag for duplicates pairwise (90,000 of them freeze the window for a minute), and building a tree of 140,000
// levels takes minutes, and tearing it down recurses once per level until the stack ends. Inside those rules a tree
// still costs its reader three to six times plain text of its size for every node and attribute it holds (a 1 MiB
// reply of 64-attribute tags took 2.8 s, beside 0.57 s for a plain one), so a document holds only as many as the
// program's own documents need.
namespace outsidexml {

// The deepest nesting accepted. Real documents nest four levels at most (the configuration reply's help pages:
// ServerConfig, WIKI_ZUD, page_main, page). The readers take an element's text, which Qt gathers from every level
// below it anew, so a reply's text costs them once a level.
inline constexpr int kMaxDepth = 8;

// The most attributes a start tag may hold. Real documents give an element three at most.
inline constexpr int kMaxAttributes = 64;

// The most elements, comments, processing instructions and CDATA sections (the nodes that markup opens; text nodes
// lie between them) a document may hold. The largest the program reads are the status list at its item limit (257
// elements, kMaxStatusItems in pages/info/status_list.h) and the configuration reply naming a help page in each of
// kMaxLanguages languages (215, app/language_list.h); the other replies hold under a dozen.
inline constexpr int kMaxNodes = 4096;

// The most attributes a document may hold in all. The status list at its item limit holds 1,024; a reply a few.
inline constexpr int kMaxDocumentAttributes = 4096;

// What shapeWithin allows.
struct ShapeLimits
{
    int attributesPerTag = kMaxAttributes;
    int attributes = kMaxDocumentAttributes;
    int nodes = kMaxNodes;
};

// Where and why a document was refused; line and column as the parser counts them (from 1).
struct Error
{
    QString message;
    int line = 0;
    int column = 0;
};

// Bytes as the reader would decode them: by their byte-order mark or the encoding their XML declaration names, else
// UTF-8. False with error filled when the encoding is unknown or the bytes are not correctly encoded in it. Parsing
// the decoded text leaves no other encoding for the reader to choose, so the passes below judge what it reads.
bool decode(const QByteArray& bytes, QString& text, Error* error = nullptr);

// Whether text holds no document type or other markup declaration ("<!" other than a comment or a CDATA section),
// no start tag with more than limits.attributesPerTag attributes, at most limits.attributes attributes in all
// (counted by the '=' outside quoted values, so a tag the parser would refuse may count more) and at most
// limits.nodes elements, comments, processing instructions (the XML declaration too) and CDATA sections. One forward
// scan over the text, before the parser reads any of it, that stops at the first thing past a limit. A text that is
// not well-formed otherwise passes; the parser says what is wrong with it.
bool shapeWithin(QStringView text, const ShapeLimits& limits, Error* error = nullptr);

// Whether the elements of text nest at most maxDepth deep, read as a stream: no tree is built and the pass stops at
// the first element too deep. A text that is not well-formed passes; the parser says what is wrong with it. Only for
// a text shapeWithin passed: the reader expands the entities a declaration defines.
bool depthWithin(const QString& text, int maxDepth, Error* error = nullptr);

// Parses text into document (no namespace processing) when it decodes, has the shape above (ShapeLimits' defaults)
// and nests at most kMaxDepth deep; otherwise, or when the parser refuses it, false with error filled and document left
// empty.
bool parse(const QByteArray& text, QDomDocument& document, Error* error = nullptr);
bool parse(const QString& text, QDomDocument& document, Error* error = nullptr);

// "line L, column C: message".
QString describe(const Error& error);

} // namespace outsidexml
