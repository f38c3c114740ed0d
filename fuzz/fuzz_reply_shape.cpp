// XML replies built from a description of their shape, at their size limit. Byte mutation seldom writes a quarter of
// a million elements or a tag of sixty attributes; here the input names a shape (an encoding, a root nested in
// wrappers that declare namespaces, and a pattern of units: elements with attributes, prefixed elements, comments,
// processing instructions, CDATA sections, runs of text from several scripts, entity and character references), and
// the pattern is repeated until the reply fills its limit. The reply is parsed as the program parses it
// (outsidexml::parse) and read by the reader of one reply kind, or is the status list and read by its reader. An
// accepted tree holds no more than the limits allow; a well-formed reply within every limit is accepted (a limit
// tighter than a reply the description builds is a finding); the time a reply costs is held by the budget.
#include "core/app_model.h"
#include "core/outside_xml.h"
#include "cpu_budget.h"
#include "invariant.h"
#include "pages/info/status_list.h"
#include "tree_shape.h"
#include "web/web_client/reply_documents.h"
#include "web/web_client/reply_limit.h"
#include "web/web_client/server_config.h"

#include <QDomDocument>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <vector>

namespace {

enum class Encoding {
    Utf8,
    Utf8Declared,
    Utf8Marked,
    Utf16LeMarked,
    Utf16BeMarked,
    Latin1Declared,
    Count
};

// What the builder wrote, counted as the limits count it.
struct Written
{
    int nodes = 0;
    int attributes = 0;
    int mostAttributes = 0;
    int depth = 0;
    bool wellFormed = true;
};

// Names the readers look for, and others.
const std::array<const char*, 24> kNames = {"code",     "url",      "ver",        "latest",   "files",      "f0",
                                            "Url",      "Login",    "Doc",        "WIKI_ZUD", "page_main",  "page",
                                            "item",     "language", "msg",        "root",     "note",       "status",
                                            "firmware", "software", "error_code", "id",       "NewsLetter", "x"};

// Texts the readers take in: codes, versions, addresses, statuses.
const std::array<const char*, 10> kValues = {
    "0", "1", "-1", "2", "1.2.3.4", "http://127.0.0.1:8080/f", "en_US", "error", "true", "STATUS_BIT"};

// Runs of text in several scripts; none holds '<', '&', '-', ']' or '?', so any run is safe in text, a comment, a
// CDATA section, an instruction or a quoted value.
const std::array<const char16_t*, 9> kRuns = {u"lorem ipsum dolor ", u" \t\n ",        u"\u4e2d\u6587\u5b57",
                                              u"\uac00\ub098\ub2e4", u"e\u0301\u0302", u"\U0001F600\u200d",
                                              u"\u0627\u0644\u0639", u"0123456789",    u"caf\u00e9 "};

bool latin1Safe(const QString& run)
{
    return std::all_of(run.begin(), run.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Reads the description a byte at a time; past its end every byte is 0.
class Description
{
public:
    Description(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    std::uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::size_t left() const { return m_size - std::min(m_at, m_size); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// One unit of the pattern: its kind and two figures.
struct Unit
{
    std::uint8_t kind, a, b;
};
constexpr int kUnitKinds = 13;

// What a unit writes, made once for all its repetitions.
struct Piece
{
    QString text;
    qint64 bytes = 0;
    QString endTag; // owed when the unit leaves an element open
    qint64 endTagBytes = 0;
    bool closes = false; // the unit closes the innermost element a unit opened
    bool element = false;
    int nodes = 0;
    int attributes = 0;
    bool wellFormed = true;
};

qint64 bytesOf(Encoding encoding, const QString& text)
{
    switch (encoding) {
    case Encoding::Utf16LeMarked:
    case Encoding::Utf16BeMarked:
        return 2 * text.size();
    case Encoding::Latin1Declared:
        return text.size();
    default:
        return text.toUtf8().size();
    }
}

// A run of about length characters of the run kind picks, safe in the encoding.
QString run(Encoding encoding, int pick, int length)
{
    QString piece = QString::fromUtf16(kRuns[std::size_t(pick) % kRuns.size()]);
    if (encoding == Encoding::Latin1Declared && !latin1Safe(piece))
        piece = QString::fromUtf16(kRuns[0]);
    return piece.repeated(std::max<qsizetype>(1, length / piece.size()));
}

// count attributes a0="value" ..., prefixed by prefix ("" or "p:").
QString attributes(int count, const QString& prefix, const QString& value)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(' ') + prefix + QLatin1Char('a') + QString::number(i) + QStringLiteral("=\"") + value +
                QLatin1Char('"');
    return text;
}

// A character reference of the kind picks.
QString characterReference(int pick)
{
    static const std::array<const char*, 6> kReferences = {"&#65;", "&#x4E2D;", "&#x1F600;",
                                                           "&#10;", "&#x301;",  "&#0000000000065;"};
    return QLatin1String(kReferences[std::size_t(pick) % kReferences.size()]);
}

Piece node(const QString& text, int attributes = 0, bool element = true)
{
    Piece piece;
    piece.text = text;
    piece.nodes = 1;
    piece.attributes = attributes;
    piece.element = element;
    return piece;
}

Piece text(const QString& text, bool wellFormed = true)
{
    Piece piece;
    piece.text = text;
    piece.wellFormed = wellFormed;
    return piece;
}

// What unit writes, where wrapperPrefixes namespaces are declared around it.
Piece pieceOf(const Unit& unit, Encoding encoding, int wrapperPrefixes)
{
    const std::uint8_t a = unit.a;
    const std::uint8_t b = unit.b;
    const QString name = QLatin1String(kNames[a % kNames.size()]);
    const QString value = QLatin1String(kValues[b % kValues.size()]);
    switch (unit.kind % kUnitKinds) {
    case 0: // an empty element of up to 71 attributes
        return node(QLatin1Char('<') + name + attributes(b % 72, QString(), QString()) + QStringLiteral("/>"), b % 72);
    case 1: { // an element left open for the units after it
        Piece piece = node(QLatin1Char('<') + name + attributes(b % 8, QString(), value) + QLatin1Char('>'), b % 8);
        piece.endTag = QStringLiteral("</") + name + QLatin1Char('>');
        return piece;
    }
    case 2: {
        Piece piece;
        piece.closes = true;
        return piece;
    }
    case 3:
        return node(QStringLiteral("<!--") + run(encoding, b, a * 4) + QStringLiteral("-->"), 0, false);
    case 4: // a processing instruction
        return node(QStringLiteral("<?p%1 ").arg(a) + run(encoding, b, a) + QStringLiteral("?>"), 0, false);
    case 5:
        return node(QStringLiteral("<![CDATA[") + run(encoding, b, a * 16) + QStringLiteral("]]>"), 0, false);
    case 6: // text, up to 32,640 characters
        return text(run(encoding, b & 15, (a + 1) << (b >> 5)));
    case 7: { // predefined entity references
        static const std::array<const char*, 5> kEntities = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        return text(QString(QLatin1String(kEntities[b % kEntities.size()])).repeated(a + 1));
    }
    case 8: // character references
        return text(characterReference(b).repeated(a + 1));
    case 9: { // an element in a namespace, declared on it or on a wrapper (or on neither: not namespace-well-formed)
        const int count = b % 72;
        const bool own = (a & 0x80) == 0;
        const QString prefix = QStringLiteral("p%1").arg(a & 0x3f);
        const QString declaration = own ? QStringLiteral(" xmlns:%1=\"urn:v:%2\"").arg(prefix).arg(a & 0x3f)
                                        : QString();
        Piece piece = node(QLatin1Char('<') + prefix + QStringLiteral(":e") + declaration +
                               attributes(count, prefix + QLatin1Char(':'), QString()) + QStringLiteral("/>"),
                           count + (own ? 1 : 0));
        piece.wellFormed = own || (a & 0x3f) < wrapperPrefixes;
        return piece;
    }
    case 10: // an element of one text, as the replies write them
        return node(QLatin1Char('<') + name + QLatin1Char('>') + value + QStringLiteral("</") + name +
                    QLatin1Char('>'));
    case 11: // references in an attribute's value
        return node(QLatin1Char('<') + name + QStringLiteral(" v=\"") + characterReference(b).repeated(a + 1) +
                        QStringLiteral("&amp;\"/>"),
                    1);
    default: // an entity no declaration defines
        return text(QStringLiteral("&e%1;").arg(a), false);
    }
}

// The reply's text as it grows, held within its limit with the end tags it owes.
class ReplyBuilder
{
public:
    ReplyBuilder(Encoding encoding, qint64 limit)
        : m_encoding(encoding)
        , m_limit(limit)
        , m_bytes(encoding == Encoding::Utf8Marked                                             ? 3
                  : encoding == Encoding::Utf16LeMarked || encoding == Encoding::Utf16BeMarked ? 2
                                                                                               : 0)
    {
        m_text.reserve(limit);
    }

    // Writes piece when it fits with the end tags owed (a close only above floor open elements); false when it
    // wrote nothing.
    bool write(Piece& piece, std::size_t floor = 0)
    {
        if (piece.closes) {
            if (m_open.size() <= floor)
                return false;
            m_owed -= m_open.back().bytes;
            append(m_open.back().text, m_open.back().bytes);
            m_open.pop_back();
            return true;
        }
        if (piece.bytes == 0) {
            piece.bytes = bytesOf(m_encoding, piece.text);
            piece.endTagBytes = bytesOf(m_encoding, piece.endTag);
        }
        if (m_bytes + piece.bytes + piece.endTagBytes + m_owed > m_limit)
            return false;
        append(piece.text, piece.bytes);
        m_written.nodes += piece.nodes;
        m_written.attributes += piece.attributes;
        m_written.mostAttributes = std::max(m_written.mostAttributes, piece.attributes);
        m_written.wellFormed = m_written.wellFormed && piece.wellFormed;
        if (piece.element)
            m_written.depth = std::max(m_written.depth, int(m_open.size()) + 1);
        if (!piece.endTag.isEmpty()) {
            m_open.push_back({piece.endTag, piece.endTagBytes});
            m_owed += piece.endTagBytes;
        }
        return true;
    }

    void closeAll()
    {
        Piece close;
        close.closes = true;
        while (write(close)) {}
    }

    // Fills what is left before the end tags owed with new lines.
    void pad()
    {
        const qint64 unit = bytesOf(m_encoding, QStringLiteral("\n"));
        const qint64 room = (m_limit - m_bytes - m_owed) / unit;
        if (room > 0)
            append(QString(room, u'\n'), room * unit);
    }

    std::size_t depth() const { return m_open.size(); }
    const Written& written() const { return m_written; }
    Encoding encoding() const { return m_encoding; }
    const QString& text() const { return m_text; }

    QByteArray bytes() const
    {
        switch (m_encoding) {
        case Encoding::Utf16LeMarked:
            return QStringEncoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom).encode(m_text);
        case Encoding::Utf16BeMarked:
            return QStringEncoder(QStringConverter::Utf16BE, QStringEncoder::Flag::WriteBom).encode(m_text);
        case Encoding::Latin1Declared:
            return m_text.toLatin1();
        case Encoding::Utf8Marked:
            return "\xef\xbb\xbf" + m_text.toUtf8();
        default:
            return m_text.toUtf8();
        }
    }

private:
    struct EndTag
    {
        QString text;
        qint64 bytes;
    };

    void append(const QString& text, qint64 bytes)
    {
        m_text += text;
        m_bytes += bytes;
    }

    Encoding m_encoding;
    qint64 m_limit;
    qint64 m_bytes;
    qint64 m_owed = 0;
    QString m_text;
    std::vector<EndTag> m_open;
    Written m_written;
};

const QString kLanguage = QStringLiteral("en_US");

// The reply read by the reader of its kind; each keeps its texts within the reply.
void readReply(int kind, const QDomElement& root, qsizetype size)
{
    qAppModel* model = qAppModel::instance();
    model->value("query_info_url") = QStringLiteral("http://127.0.0.1:8080/info");
    model->value("language") = kLanguage;
    QString message;
    if (web::isLoginExpired(root, &message))
        require(message.size() <= size, "expiry message longer than the reply");
    switch (kind) {
    case 0:
        model->value("login_server_url") = QString();
        web::storeServerConfig(root);
        require(model->value("login_server_url").size() <= size, "login address longer than the reply");
        break;
    case 1:
        require(web::readLoginReply(root).code.size() <= size, "login code longer than the reply");
        break;
    case 2:
        require(web::readSoftwareReply(root).note.size() <= size, "release notes longer than the reply");
        break;
    case 3:
        require(web::readFirmwareReply(root, 3).fileId.size() <= size, "file name longer than the reply");
        break;
    case 4:
        require(web::readDocInfoReply(root).url.size() <= size, "archive address longer than the reply");
        break;
    default:
        web::readNewsLetterReply(root);
        break;
    }
}

bool withinLimits(const Written& written)
{
    return written.nodes <= outsidexml::kMaxNodes && written.attributes <= outsidexml::kMaxDocumentAttributes &&
           written.mostAttributes <= outsidexml::kMaxAttributes && written.depth <= outsidexml::kMaxDepth;
}

} // namespace

// The description: an encoding, how many wrappers nest the pattern and how many namespaces each declares, the reply's
// kind, whether the pattern fills the limit or is written once, then the pattern's units (kind, two figures each).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CpuBudget cpu;
    Description description(data, size);
    const auto encoding = Encoding(description.next() % int(Encoding::Count));
    const int wrappers = description.next() % 48;
    const int prefixes = description.next() % 80;
    const int kind = description.next() % 7; // 6: the status list
    const bool once = description.next() & 1;
    std::vector<Unit> pattern;
    while (description.left() > 0 && pattern.size() < 256)
        pattern.push_back({description.next(), description.next(), description.next()});

    const bool statusList = kind == 6;
    const qint64 limit = statusList ? kMaxStatusListBytes : web::kMaxXmlReplyBytes;
    ReplyBuilder builder(statusList ? Encoding::Utf8 : encoding, limit);
    if (builder.encoding() == Encoding::Utf8Declared || builder.encoding() == Encoding::Latin1Declared) {
        const char* name = builder.encoding() == Encoding::Latin1Declared ? "ISO-8859-1" : "UTF-8";
        Piece declaration = node(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(name)),
                                 0, false);
        builder.write(declaration);
    }
    QString declarations;
    for (int i = 0; i < prefixes; ++i)
        declarations += QStringLiteral(" xmlns:p%1=\"urn:w:%1\"").arg(i);
    Piece root = pieceOf({1, 15, 0}, builder.encoding(), 0);
    builder.write(root);
    for (int i = 0; i < wrappers; ++i) {
        const QString name = QLatin1String(kNames[std::size_t(i) % kNames.size()]);
        Piece wrapper = node(QLatin1Char('<') + name + declarations + QLatin1Char('>'), prefixes);
        wrapper.endTag = QStringLiteral("</") + name + QLatin1Char('>');
        if (!builder.write(wrapper))
            break;
    }
    const int bound = builder.depth() > 1 ? prefixes : 0;
    const std::size_t floor = builder.depth();
    std::vector<Piece> pieces;
    for (const Unit& unit : pattern)
        pieces.push_back(pieceOf(unit, builder.encoding(), bound));
    bool fits = !pieces.empty();
    while (fits) {
        bool wrote = false;
        for (Piece& piece : pieces) {
            if (builder.write(piece, floor)) {
                wrote = true;
            } else if (!piece.closes) {
                fits = false; // it did not fit; a close at the floor writes nothing
                break;
            }
        }
        fits = fits && wrote && !once;
    }
    if (!once)
        builder.pad();
    builder.closeAll();
    const Written written = builder.written();
    const QByteArray bytes = builder.bytes();
    require(bytes.size() <= limit, "the reply passed its limit");

    QDomDocument document;
    outsidexml::Error error;
    bool parsed = false;
    if (statusList) {
        std::vector<StatusItem> items;
        QString why;
        parsed = parseStatusList(builder.text(), items, &why);
        require(parsed || !why.isEmpty(), "a list refused without a message");
        require(items.size() <= std::size_t(kMaxStatusItems), "more items than the limit");
        parsed = parsed || why.startsWith(QStringLiteral("more than %1 items").arg(kMaxStatusItems));
    } else {
        parsed = outsidexml::parse(bytes, document, &error);
    }
    if (written.wellFormed && withinLimits(written))
        require(parsed, "a well-formed reply within every limit was refused");
    if (statusList)
        return 0;
    if (!parsed) {
        require(document.isNull() && !error.message.isEmpty(), "a refusal left a tree or gave no message");
        return 0;
    }
    requireWithinLimits(document);
    readReply(kind, document.documentElement(), bytes.size());
    return 0;
}
