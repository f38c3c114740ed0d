#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

#include <optional>

// Tags and character references as Qt's HTML reader reads them. Every pass over an outside page that counts what Qt
// will read reads them here, from the start of the text on, as Qt does, so that what the passes count is what Qt
// makes of the text:
// - every '<' opens a tag: white space may follow it, a name may be quoted, and a name ends at white space, '>', '<',
//   '=' or a '/' before '>'. Attributes follow a name only after white space; a quoted value may hold '>'. The tag ends
//   after the next '>' (or with the text). "<!--" opens a comment to "-->", any other "<!" a declaration to '>';
// - a reference is what stands between '&' and ';' (or the text's end) within kMaxReferenceWindow characters, no
//   white space among them: a name Qt knows, or '#' and a decimal or 'x' and a hexadecimal number (the numbers 128 to
//   159 stand for the letters of Windows' Latin alphabet). Anything else leaves the '&' a character of its own;
// - names and unquoted or doubly quoted values resolve the references in them: "<im&#103;>" is a picture.
namespace htmlsyntax {

// The characters after '&' Qt reads for one reference, its ';' included.
inline constexpr int kMaxReferenceWindow = 9;
// The longest name of a reference Qt knows.
inline constexpr int kMaxReferenceName = 8;

struct Reference
{
    char32_t character = 0; // what it stands for
    qsizetype length = 0;   // from its '&' to past its ';' (or the text's end)
};
// The reference at text[at] (its '&'), or none when Qt reads that '&' as itself.
std::optional<Reference> referenceAt(QStringView text, qsizetype at);

// The character a reference of this name stands for (a name Qt knows: those of HTML 4), or 0.
char16_t namedCharacter(QStringView name);
// Every name with its character, for tests.
QList<QPair<QString, char16_t>> namedCharacters();

struct Tag
{
    qsizetype end = 0;        // just past its '>', or the text's end
    QString name;             // in lower case, references resolved; empty for a comment or a declaration
    bool closing = false;     // "</name>"
    bool declaration = false; // "<!...>"
    QList<QPair<QString, QString>> attributes; // names in lower case, values with references resolved

    bool opens(QStringView element) const { return !closing && !declaration && name == element; }
    bool closes(QStringView element) const { return closing && name == element; }
};
// The tag at text[at] (its '<').
Tag tagAt(QStringView text, qsizetype at);

// A character of a page's text at text[at] (not a '<'): a reference, or a character (a pair of surrogates one).
struct Character
{
    char32_t character = 0;
    qsizetype length = 1; // in text
    bool reference = false;
};
Character characterAt(QStringView text, qsizetype at);

} // namespace htmlsyntax
