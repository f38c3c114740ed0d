// Outside input at its size limit, through the entry points the program gives it to, beside a plain input of the same
// size through the same entry point: XML replies through the outside XML reader and the login reply's reading,
// pictures through a page's picture decoder, announcement pages through the page allow-list and the layout of the
// document it makes (600 pixels wide). Each figure is the time of one input (real_time), and the memory it added at
// its peak, measured once in a process of its own: on the heap (heap_kb, exact) and resident (rss_kb).
//
// Every input is first run once in a child process ended at VELTRO_BENCH_CAP_S seconds (30) or VELTRO_BENCH_CAP_MB
// megabytes resident (1024); one ended there is reported "over" and not run here. VELTRO_BENCH_SCALE (0 to 1, 1 unless
// set) makes every input that fraction of its limit, for code that would take too long on the whole.
#include "bench/capped_probe.h"
#include "bench/outside_payloads.h"
#include "bench/page_shape_payloads.h"
#include "bench/ratio_reporter.h"
#include "bench/reply_shape_payloads.h"
#include "core/outside_xml.h"
#include "tests/kit/picture_shapes.h"
#include "ui/allowed_page.h"
#include "ui/page_pictures.h"
#include "web/web_client/reply_documents.h"
#include "web/web_client/reply_limit.h"

#include <QAbstractTextDocumentLayout>
#include <QDomDocument>
#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace outsidepayloads;

double scale()
{
    const char* text = std::getenv("VELTRO_BENCH_SCALE");
    const double value = text ? std::atof(text) : 1.0;
    return value > 0 && value <= 1 ? value : 1.0;
}

int fromEnvironment(const char* name, int otherwise)
{
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : otherwise;
}

qint64 scaled(qint64 limit)
{
    return qint64(double(limit) * scale());
}

// The entry points; each says whether the input was shown (a plain input must be, or it is no baseline).

bool readXml(const QByteArray& bytes)
{
    QDomDocument document;
    outsidexml::Error error;
    if (!outsidexml::parse(bytes, document, &error))
        return false;
    benchmark::DoNotOptimize(web::readLoginReply(document.documentElement()));
    return true;
}

bool decodePicture(const QByteArray& bytes)
{
    PagePictures pictures;
    QString why;
    const QImage image = pictures.decode(bytes, why);
    benchmark::DoNotOptimize(image);
    return !image.isNull();
}

bool showPage(const QByteArray& bytes)
{
    const std::unique_ptr<qAllowedDocument> document(allowedpage::build(QString::fromUtf8(bytes), PageOrigin{}));
    document->setTextWidth(600);
    const QSizeF size = document->documentLayout()->documentSize();
    benchmark::DoNotOptimize(size);
    return document->characterCount() > 1;
}

struct Case
{
    std::string name;
    std::string baseline; // "" for a plain input
    std::function<bool(const QByteArray&)> entry;
    std::function<QByteArray()> make;
};

// The hostile inputs at their limits; a plain one is made the size its hostile one came to.
constexpr int kTextChunks = 60;        // a help picture's, each inflating to 7.9 MB (462 KB)
constexpr qint64 kJpegBytes = 3800000; // a help picture, under PagePictures::kMaxBytes

QByteArray pngHostile()
{
    return pngTextChunks(qMax(1, int(std::lround(kTextChunks * scale()))));
}

QByteArray jpegHostile()
{
    return jpegEmptyScans(qMax<qint64>(scaled(kJpegBytes), 64 * 1024));
}

// A 2048 x 2048 grey progressive JPEG of arithmetic coding: the DC and the AC band coded, then the AC band refined
// again in each of 62 scans, kArithmeticBytes of noise in all: a reader decodes a decision a coefficient a scan,
// whatever the data.
constexpr qint64 kArithmeticBytes = 534 * 1024;

QByteArray jpegArithmeticRefinements()
{
    const qint64 perScan = qMax<qint64>(1, scaled(kArithmeticBytes) / 64);
    quint32 state = 1;
    const auto noise = [&state, perScan] {
        QByteArray bytes(qsizetype(perScan), Qt::Uninitialized);
        for (char& c : bytes) {
            state = state * 1664525u + 1013904223u;
            c = char(qMin<quint32>(state >> 24, 0xfe)); // no marker
        }
        return bytes;
    };
    testkit::JpegShape shape{
        0xca, QSize(2048, 2048), 1, false, {{{0}, 0, 0, 0, 0, noise()}, {{0}, 1, 63, 0, 1, noise()}}};
    for (int scan = 2; scan < 64; ++scan)
        shape.scans.append({{0}, 1, 63, 1, 0, noise()});
    return testkit::jpegOf(shape);
}

// A GIF of a red picture in frame on the screen: one pixel (41 bytes) on a screen of the largest size, beside a
// picture that fills it.
QByteArray gifRedIn(QSize screen, QRect frame)
{
    const qint64 pixels = qint64(frame.width()) * frame.height();
    return testkit::gifScreen(
        screen, 1, testkit::gifPictureAt(frame, testkit::gifCodesSized(2, testkit::gifFilling(2, pixels, 1))));
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"BM_XmlPlain", "", readXml, [] { return replyshapes::plain(scaled(web::kMaxXmlReplyBytes)); }},
        {"BM_XmlEntityReferences", "BM_XmlPlain", readXml,
         [] { return xmlEntityReferences(scaled(web::kMaxXmlReplyBytes)); }},
        {"BM_XmlManyAttributes", "BM_XmlPlain", readXml,
         [] { return xmlManyAttributes(scaled(web::kMaxXmlReplyBytes)); }},
        {"BM_XmlAttributeTags", "BM_XmlPlain", readXml,
         [] { return replyshapes::attributeTags(scaled(web::kMaxXmlReplyBytes)); }},
        {"BM_XmlEmptyElements", "BM_XmlPlain", readXml,
         [] { return replyshapes::emptyElements(scaled(web::kMaxXmlReplyBytes)); }},
        {"BM_XmlSiblingsAtDepth31", "BM_XmlPlain", readXml,
         [] { return replyshapes::siblingsAtDepth31(scaled(web::kMaxXmlReplyBytes)); }},
        {"BM_PngPlain", "", decodePicture, [] { return pngPlain(pngHostile().size()); }},
        {"BM_PngTextChunks", "BM_PngPlain", decodePicture, pngHostile},
        {"BM_JpegPlain", "", decodePicture, [] { return jpegPlain(jpegHostile().size()); }},
        {"BM_JpegEmptyScans", "BM_JpegPlain", decodePicture, jpegHostile},
        {"BM_JpegPlainOfRefinements", "", decodePicture, [] { return jpegPlain(jpegArithmeticRefinements().size()); }},
        {"BM_JpegArithmeticRefinements", "BM_JpegPlainOfRefinements", decodePicture, jpegArithmeticRefinements},
        {"BM_GifPlain", "", decodePicture, [] { return gifRedIn(QSize(2048, 2048), QRect(0, 0, 2048, 2048)); }},
        {"BM_GifScreenAroundFrame", "BM_GifPlain", decodePicture,
         [] { return gifRedIn(QSize(2048, 2048), QRect(0, 0, 1, 1)); }},
        {"BM_PagePlain", "", showPage, [] { return pagePlain(scaled(web::kMaxPageBytes)); }},
        {"BM_PageOneWord", "BM_PagePlain", showPage, [] { return pageOneWord(scaled(web::kMaxPageBytes)); }},
        {"BM_PageCombiningMarks", "BM_PagePlain", showPage,
         [] { return pageCombiningMarks(scaled(web::kMaxPageBytes)); }},
        {"BM_PagePreformattedLine", "BM_PagePlain", showPage,
         [] { return pagePreformattedLine(scaled(web::kMaxPageBytes)); }},
        {"BM_PagePreNewlines", "BM_PagePlain", showPage,
         [] { return pageshapes::preNewlines(scaled(web::kMaxPageBytes)); }},
        {"BM_PageParagraphSeparators", "BM_PagePlain", showPage,
         [] { return pageshapes::paragraphSeparators(scaled(web::kMaxPageBytes)); }},
        {"BM_PageEmptyLines64px", "BM_PagePlain", showPage,
         [] { return pageshapes::emptyLines64px(scaled(web::kMaxPageBytes)); }},
        {"BM_PageHangulWithoutSpaces", "BM_PagePlain", showPage,
         [] { return pageshapes::hangulWithoutSpaces(scaled(web::kMaxPageBytes)); }},
        {"BM_PageNarrowNestedTables", "BM_PagePlain", showPage,
         [] { return pageshapes::narrowNestedTables(scaled(web::kMaxPageBytes)); }},
        {"BM_PageAlternatingDirections", "BM_PagePlain", showPage,
         [] { return pageshapes::alternatingDirections(scaled(web::kMaxPageBytes)); }},
        {"BM_PageWords64px", "BM_PagePlain", showPage,
         [] { return pageshapes::words64px(scaled(web::kMaxPageBytes)); }},
        {"BM_PageLettersBetweenPictures", "BM_PagePlain", showPage,
         [] { return pageshapes::lettersBetweenPictures(scaled(web::kMaxPageBytes)); }},
        {"BM_PageWordsBeforePictures", "BM_PagePlain", showPage,
         [] { return pageshapes::wordsAt48ptBeforePictures(scaled(web::kMaxPageBytes)); }},
    };
    return all;
}

// Each engine's first use loads what it keeps (plugins, fonts): done before the probe measures.
void warmUp()
{
    showPage(pagePlain(4096));
    readXml(xmlPlain(4096));
    decodePicture(pngPlain(4096));
    decodePicture(jpegPlain(4096));
    decodePicture(gifRedIn(QSize(1, 1), QRect(0, 0, 1, 1)));
}

const Case* caseNamed(const std::string& name)
{
    for (const Case& c : cases()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

void measure(benchmark::State& state, const Case& c)
{
    static std::map<std::string, cappedprobe::Result> probes;
    static std::map<std::string, QByteArray> payloads;
    if (!probes.count(c.name)) {
        const cappedprobe::Caps caps{fromEnvironment("VELTRO_BENCH_CAP_S", 30),
                                     fromEnvironment("VELTRO_BENCH_CAP_MB", 1024)};
        probes[c.name] = cappedprobe::run(c.name, caps);
    }
    const cappedprobe::Result& probe = probes.at(c.name);
    if (probe.over) {
        state.SkipWithError(probe.why.c_str());
        return;
    }
    if (!probe.shown && c.baseline.empty()) {
        state.SkipWithError("the plain input was not shown");
        return;
    }
    if (!payloads.count(c.name))
        payloads[c.name] = c.make();
    const QByteArray& payload = payloads.at(c.name);
    for (auto _ : state)
        c.entry(payload);
    state.counters["rss_kb"] = probe.peakKb;
    state.counters["heap_kb"] = probe.heapKb;
    state.counters["shown"] = probe.shown ? 1 : 0;
    state.counters["bytes"] = double(payload.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);

    if (argc == 2) {
        const std::string name = cappedprobe::probedName(argv[1]);
        if (const Case* c = name.empty() ? nullptr : caseNamed(name)) {
            const QByteArray payload = c->make();
            return cappedprobe::report(warmUp, [c, &payload] { return c->entry(payload); });
        }
    }

    benchmark::AddCustomContext("payload_scale", std::to_string(scale()));
    std::vector<RatioReporter::Pair> pairs;
    for (const Case& c : cases()) {
        benchmark::RegisterBenchmark(c.name.c_str(), [&c](benchmark::State& state) {
            measure(state, c);
        })->Unit(benchmark::kMillisecond);
        if (!c.baseline.empty()) {
            pairs.push_back({c.name, c.baseline, "real_time"});
            pairs.push_back({c.name, c.baseline, "heap_kb"});
        }
    }
    return runWithRatios(argc, argv, pairs);
}
