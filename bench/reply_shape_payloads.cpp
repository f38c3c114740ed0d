/*
 * Builds XML replies at an exact byte size. The plain one spends the reader's node limit evenly on
 * items and fills their notes with words. The three others repeat one child between a head and a
 * tail through filled, then pad with newlines before the tail. The attribute and depth shapes take
 * their counts from outsidexml's limits.
 */
#include "bench/reply_shape_payloads.h"

#include "core/outside_xml.h"

namespace replyshapes {

namespace {

// head, child repeated while it fits, then tail; padded with new lines before tail to size.
QByteArray filled(const QByteArray& head, const QByteArray& child, const QByteArray& tail, qint64 size)
{
    const qint64 room = size - head.size() - tail.size();
    // Example: size 100, head 3, tail 4, child 4 gives room 93 and 23 children. The text is then
    // 95 bytes, one newline is added, and the total is 100.
    const qint64 count = room > 0 ? room / child.size() : 0;
    QByteArray text = head + child.repeated(count);
    text += QByteArray(size - text.size() - tail.size(), '\n');
    return text + tail;
}

} // namespace

QByteArray plain(qint64 size)
{
    // Five elements an item, with the root and a code beside them.
    constexpr int kItems = (outsidexml::kMaxNodes - 8) / 5;
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><code>0</code><list>\n";
    const QByteArray tail = "</list></root>\n";
    // Each item gets an even share of the bytes left after head and tail.
    const qint64 perItem = (size - head.size() - tail.size()) / kItems;
    static const QByteArray kWords = "Faster parameter reads and clearer help pages for the T6. ";
    QByteArray text = head;
    text.reserve(size);
    for (int i = 0; i < kItems; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray start = "<item id=\"" + n + "\"><name>module " + n + "</name><ver>1.0." + n +
                                 "</ver><url>http://example.com/f" + n + ".bin</url><note>";
        const QByteArray end = "</note></item>\n";
        const qint64 note = perItem - start.size() - end.size();
        // Stops when the share is too small for the item's markup, or the next item would pass
        // size.
        if (note < 0 || text.size() + perItem + tail.size() > size)
            break;
        // The words are repeated at least enough times, then cut to exactly note bytes.
        text += start + kWords.repeated(note / kWords.size() + 1).left(note) + end;
    }
    text += QByteArray(qMax<qint64>(0, size - text.size() - tail.size()), '\n');
    return text + tail;
}

QByteArray attributeTags(qint64 size)
{
    QByteArray tag = "<x";
    // One tag carries exactly outsidexml::kMaxAttributes attributes.
    for (int i = 0; i < outsidexml::kMaxAttributes; ++i)
        tag += " a" + QByteArray::number(i) + "=\"\"";
    return filled("<r>\n", tag + "/>\n", "</r>", size);
}

QByteArray emptyElements(qint64 size)
{
    return filled("<r>", "<a/>", "</r>", size);
}

QByteArray siblingsAtDepth31(qint64 size)
{
    // Thirty nested open tags put each repeated child at depth 31.
    return filled(QByteArray("<a>").repeated(30), "<a/>", QByteArray("</a>").repeated(30), size);
}

} // namespace replyshapes
