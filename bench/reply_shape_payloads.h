#pragma once

#include <QByteArray>

// XML replies whose shape, not their size, cost Qt's reader, and a plain reply the program accepts, as UTF-8 at a size
// in bytes (give them the reply limit): each fills to the size it is given.
namespace replyshapes {

// A reply as the web service writes it, within the reader's node limit: items of a name, a version, an address and a
// note of words, as many as the limit allows, each note as long as the size then takes.
QByteArray plain(qint64 size);
// Empty tags of 64 attributes each, a line each.
QByteArray attributeTags(qint64 size);
// Empty elements under the root.
QByteArray emptyElements(qint64 size);
// Empty elements side by side at depth 31.
QByteArray siblingsAtDepth31(qint64 size);

} // namespace replyshapes
