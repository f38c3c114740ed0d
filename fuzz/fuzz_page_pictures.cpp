// Bytes as a picture of an outside page (a help page's file, a data: address, a picture from the web): first through
// the walk that rewrites it before any reader sees it, then decoded as a page decodes it.
// The walk: a picture it keeps has the format of the bytes it came from, is kept as it is by a second walk, and holds
// nothing a picture does not need (a PNG only IHDR, PLTE, tRNS, IDAT and IEND; a GIF one picture); a refusal says
// why. The decoding: a picture comes only from a PNG, JPEG, GIF or BMP signature, never wider or higher than the
// limit, counted in the page's budget, and holds no text of its file; every picture asked for counts, refused or not.
// The time and memory a picture costs are held by its processor budget and the run's limits.
#include "cpu_budget.h"
#include "invariant.h"
#include "ui/page_pictures.h"
#include "ui/picture_walk.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <cstring>

namespace {

bool knownSignature(const QByteArray& bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.startsWith("\xff\xd8\xff") || bytes.startsWith("GIF87a") ||
           bytes.startsWith("GIF89a") || bytes.startsWith("BM");
}

// Whether every chunk of a PNG is one a picture needs, read chunk by chunk after the signature.
bool onlyCriticalChunks(const QByteArray& png)
{
    const auto* b = reinterpret_cast<const uchar*>(png.constData());
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const qint64 length = qint64(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
        const QByteArray type = png.mid(at + 4, 4);
        if (type != "IHDR" && type != "PLTE" && type != "tRNS" && type != "IDAT" && type != "IEND")
            return false;
        at += 12 + length;
    }
    return true;
}

int gifPictures(const QByteArray& gif)
{
    QByteArray data = gif;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    reader.setAutoDetectImageFormat(false);
    return reader.imageCount();
}

void checkWalk(const QByteArray& bytes)
{
    QString why;
    const picturewalk::Walked walked = picturewalk::walk(bytes, why);
    const QByteArray& kept = walked.bytes;
    if (kept.isEmpty()) {
        require(!why.isEmpty(), "a picture refused by the walk without a reason");
        return;
    }
    const char* format = picturewalk::formatOf(bytes);
    require(format != nullptr && knownSignature(bytes), "the walk kept bytes of no picture format");
    const char* keptFormat = picturewalk::formatOf(kept);
    require(keptFormat != nullptr && std::strcmp(keptFormat, format) == 0 && std::strcmp(walked.format, format) == 0,
            "the walk changed the picture's format");
    require(!walked.size.isEmpty(), "a picture kept without its size");
    QString again;
    const picturewalk::Walked second = picturewalk::walk(kept, again);
    require(second.bytes == kept && second.size == walked.size, "a rewritten picture is changed by a second walk");
    if (std::strcmp(format, "png") == 0)
        require(onlyCriticalChunks(kept), "a rewritten PNG keeps a chunk a picture does not need");
    if (std::strcmp(format, "gif") == 0)
        require(gifPictures(kept) <= 1, "a rewritten GIF keeps more than one picture");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The JPEG and GIF readers are plugins, found through the application.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CpuBudget cpu;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    checkWalk(bytes);

    PagePictures budget;
    QString why;
    const QImage image = budget.decode(bytes, why);
    require(budget.count() == 1, "a picture asked for is not counted once");
    require(budget.pixels() <= PagePictures::kMaxPagePixels, "one picture overran the page's pixels");
    if (image.isNull()) {
        require(!why.isEmpty(), "a refusal without a reason");
        return 0;
    }
    require(knownSignature(bytes), "a picture decoded from bytes of another format");
    require(image.width() <= PagePictures::kMaxSide && image.height() <= PagePictures::kMaxSide,
            "a picture larger than the limit");
    require(budget.pixels() == qint64(image.width()) * image.height(), "a picture shown without its pixels counted");
    require(image.textKeys().isEmpty(), "a picture shown keeps the texts of its file");
    return 0;
}
