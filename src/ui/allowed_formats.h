#pragma once

#include <QTextFormat>

// The formats an outside page keeps: each is made anew from the page's own with only the properties below, numbers
// held within sane bounds. What is not named here does not survive: tool tips, pictures behind text or frames, font
// families (but the fixed-pitch ones of preformatted text), outlines, spacing, line heights, floats, the borders of
// single cells. Brushes keep only a plain colour.
namespace allowedformats {

// The largest and smallest font sizes kept, in points and in pixels.
inline constexpr double kMinPointSize = 4;
inline constexpr double kMaxPointSize = 48;
inline constexpr int kMinPixelSize = 5;
inline constexpr int kMaxPixelSize = 64;
// The widest margins, paddings and borders kept, in pixels (a page's height bound counts each at its widest).
inline constexpr double kMaxBlockMargin = 100;
inline constexpr double kMaxFrameMargin = 40;
inline constexpr double kMaxPadding = 20; // of a table, a cell, and between cells
inline constexpr double kMaxBorder = 8;
// The narrowest column width a table keeps, in pixels and in percent of the table: a few characters. Narrower ones are
// dropped (the column takes its text's width): a column of a character a line made Qt lay each line's whole run out
// again, and made the table as high as its characters.
inline constexpr double kMinColumnWidth = 40;
inline constexpr double kMinColumnPercent = 10;

// Weight, slant, underline, overline, strike-out, fixed pitch (and its family), size (clamped), vertical alignment, plain text and
// background colours. Neither anchor nor picture: the page's builder checks and adds those.
QTextCharFormat character(const QTextCharFormat& from);
// Alignment, margins and indents (clamped, none negative), heading level, unbroken lines, a horizontal rule, the
// layout direction, a background colour.
QTextBlockFormat block(const QTextBlockFormat& from);
// The numbering style (or none) and indent.
QTextListFormat list(const QTextListFormat& from);
// Border, spacing, padding and margins (clamped), width and column widths, alignment, header rows, a background
// colour; columns is the table's column count (width constraints for another count, and columns narrower than
// kMinColumnWidth or kMinColumnPercent, are dropped).
QTextTableFormat table(const QTextTableFormat& from, int columns, int rows);
// Padding (clamped), a background colour and the vertical alignment.
QTextTableCellFormat cell(const QTextTableCellFormat& from);

} // namespace allowedformats
