#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace testkit {

// Whether a label shows the whole of its text: laid out as the label lays it out (in its font, wrapped when it wraps,
// aligned as it aligns), the text takes no more room than the label's contents.
inline bool showsWholeText(QLabel& label)
{
    label.ensurePolished();
    const QRect room = label.contentsRect();
    const int flags = int(label.alignment()) | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
    return room.contains(QFontMetrics(label.font()).boundingRect(room, flags, label.text()));
}

} // namespace testkit
