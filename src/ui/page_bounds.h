#pragma once

#include "ui/outside_text.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <QTextFormat>

// How much of an outside page is kept: bounds taken from what real pages need, so tight that even Qt's slowest way
// through a page at the bound costs about what plain prose of that size costs. The program's own help pages hold
// under 1,000 characters and a dozen blocks; an announcement is a few screens. Laid out at 600 px and at the help
// pane's 200 px as the panes lay out (wrapping anywhere a word does not fit), the plain page at the bound takes
// 0.005 to 0.01 s and the worst page each bound lets through measured 0.006 to 0.02 s; reading and building either
// takes about 0.02 s more.
namespace pagebounds {

// Characters a page keeps, each block counting one more. Prose of small letters this long lays out in 0.01 s; at the
// panes' sizes kMaxHeight keeps about 50,000.
inline constexpr qsizetype kMaxCharacters = 100000;
// What each change of direction, script or format costs against kMaxCharacters. Qt shapes every such item alone and
// lays a paragraph's items out in time that grows with the square of their number: letters of both directions
// alternating took 130 times plain prose per character at 100,000 (27 s), letters of eight scripts 140 times, formats
// changing at every letter more; at the bound (4,785 characters, an item each) they take 0.007 to 0.013 s.
inline constexpr int kChangeCost = 20;
// What a character in a table's cell costs against kMaxCharacters. A column beside wide ones gets its text's least
// width, a character a line, and then Qt lays each line's word out whole again: 25,000 characters of 199-letter words
// in such a column took 0.04 s to lay out, eight times the plain page at the bound (0.005 s); 12,500 take 0.02 s.
inline constexpr int kCellCharacterCost = 8;
// What a letter of conjoining Hangul (an initial, vowel or final the shaper composes into a syllable) costs against
// kMaxCharacters: 50,000 of them took 0.04 s to lay out, eight times plain prose.
inline constexpr int kJamoCost = 8;
// Lines a page keeps: every block (empty ones too, a <pre> line each) and every line separator, the ones added
// included. Qt makes a block of every <pre> line and paragraph separator, whatever the characters count says: two
// million of them held 1.6 GB. 5,000 lines lay out in 0.006 to 0.015 s.
inline constexpr int kMaxLines = 5000;
// The most a page's height may come to, in pixels, counting every character that takes room on a line (a control
// too: Qt shows each one) as a line of its own (as a column a character wide lays it out) at the tallest font of its
// format, every block's margins, every table's and cell's frame and every picture at twice its height (Qt gives the
// line a picture does not fit on its height too) and once more for every character of the run before it, each of
// which may be a line of its own with that height. Far below 2^23 (8,388,608) px, where a float stops holding pixel
// fractions and Qt's layout never finishes; a margin of eight for fonts whose lines are taller than the estimate.
inline constexpr double kMaxHeight = 1000000;
// Line breaks of a page's text Qt's reader is given: every new line, return, line or paragraph separator, and every
// numeric reference to one, counts (in <pre> each makes a block). Reading the two million above took 11 s; this many
// take 0.04 s read, kept and laid out, twice the plain page at the bound, and a real page's source has a few lines for
// every line it shows. Nor is the reader given text past what its letters alone cost against kMaxCharacters (white
// space and tags not counted): it works out the breaks of every item as it reads, and 100,000 letters of Thai among
// other scripts took it 1 s (Thai alone or plain words 0.01 s).
inline constexpr int kMaxReadLines = 2 * kMaxLines;
// Pictures Qt's reader is given: twice as many as a page decodes (PagePictures::kMaxPictures), for a page may show one
// picture more than once. The reader works the paragraph so far over again at every picture it puts in, so a page of a
// thousand pictures among its letters took it 10 s; a help page holds a few. That work is bounded too: the text of a
// paragraph before each of its pictures, counted as its letters are, comes to at most kMaxCharacters in all (128
// pictures among runs of 768 letters in one paragraph took 3.6 s in the fuzz build, 3.7 times the plain page).
inline constexpr int kMaxReadPictures = 128;
// Characters of markup Qt's reader is given: every tag whole, its attributes and their values (a style attribute's
// rules among them, not a picture's address, which the picture budget bounds) and every comment. A real page's markup comes to a few KB; 2 MiB of rules in one style attribute
// held the reader for 2 s and 176 MB.
inline constexpr qsizetype kMaxMarkup = 64 * 1024;
// The size of a text that names none, in pixels: above the panes' fonts (9 points). A line is at most
// kLineHeight times its font's size (DejaVu Sans: 1.16).
inline constexpr double kDefaultPixelSize = 16;
inline constexpr double kLineHeight = 1.25;

// The tallest a line of text in format may be, in pixels.
double lineHeight(const QTextCharFormat& format);

// The length of html Qt's reader is given (see kMaxReadLines, kMaxReadPictures and kMaxMarkup), read as Qt reads it
// (htmlsyntax); why says why the rest is not, if it is not.
qsizetype readableLength(QStringView html, QString& why);

// Whether a character starts an item Qt shapes alone: a change of direction (left to right, right to left, numbers
// among right-to-left text) or of script, or a direction control. Fed the characters of a paragraph one by one.
class ItemChanges
{
public:
    bool changesAt(char32_t c);

private:
    int m_direction = 0;
    QChar::Script m_script = QChar::Script_Unknown;
};

// What a page has kept so far against the bounds. Each add returns false once a bound is passed (and from then on);
// why() says which.
class Budget
{
public:
    // A block whose empty line is in charFormat.
    bool addBlock(const QTextBlockFormat& format, const QTextCharFormat& charFormat);
    // A table of cells cells.
    bool addTable(int cells);
    // Whether the characters added from now on are in a table's cell.
    void setInTable(bool inTable) { m_characterCost = inTable ? kCellCharacterCost : 1; }
    // A character of text (units UTF-16 units) in the format piece piece of its block, on a line of lineHeight.
    bool addCharacter(char32_t c, int units, int piece, double lineHeight);
    // A picture of height pixels (units object replacement characters) in the format piece piece.
    bool addPicture(double height, int piece);

    bool passed() const { return !m_why.isEmpty(); }
    QString why() const { return m_why; }

private:
    bool check();
    void countChange(bool changed);

    qsizetype m_cost = 0; // characters, and changes at kChangeCost each
    int m_characterCost = 1;
    int m_lines = 0;
    double m_height = 0;
    // Of the block being added: the last format piece, and its items.
    int m_piece = -1;
    ItemChanges m_items;
    // Of the paragraph being added: break opportunities, and the characters since the last one.
    outsidetext::BreakFinder m_breaks;
    int m_run = 0;
    QString m_why;
};

} // namespace pagebounds
