#pragma once

#include "ui/picture_cursor.h"
#include "ui/picture_walk.h"

#include <QByteArray>
#include <QString>

// What the walk of each picture format shares: refusals that say why, and each format's walk.
namespace picturewalk::parts {

inline Walked refuse(QString& why, const char* reason)
{
    why = QString::fromLatin1(reason);
    return {};
}

inline bool refused(QString& why, const char* reason)
{
    why = QString::fromLatin1(reason);
    return false;
}

// Each format's walk of the bytes (whose signature named it), and for PNG and GIF whether the packed pixels the walk
// found unpack within the size.
Walked walkedPng(const QByteArray& bytes, QString& why);
bool pngUnpacksWithin(const Walked& picture, QString& why);
Walked walkedJpeg(const QByteArray& bytes, QString& why);
Walked walkedGif(const QByteArray& bytes, QString& why);
bool gifUnpacksWithin(const Walked& picture, QString& why);
Walked walkedBmp(const QByteArray& bytes, QString& why);

} // namespace picturewalk::parts
