// XML from outside (the web service's replies as bytes, the status and language lists as decoded text) through the
// passes in front of Qt's reader. Whatever the input, a tree is built only in the shape those passes promise: no
// document type declaration or entity, no element of more attributes or deeper than the limits, no more nodes or
// attributes in all than the limits. A refusal leaves no tree and says why. Bytes that are plain UTF-8 (no byte-order
// mark, no encoding named) get the same verdict and tree as their text. The time and memory a document costs are held
// by its processor budget and the run's limits.
#include "app/language_list.h"
#include "core/outside_xml.h"
#include "cpu_budget.h"
#include "invariant.h"
#include "pages/info/status_list.h"
#include "tree_shape.h"

#include <QDomDocument>
#include <QStringList>

#include <algorithm>

namespace {

// The largest list read as text (status.xml, config.xml).
constexpr qint64 kMaxListBytes = std::max(kMaxStatusListBytes, kMaxLanguageListBytes);

void checkVerdict(bool parsed, const QDomDocument& document, const outsidexml::Error& error)
{
    if (!parsed) {
        require(document.isNull() && document.documentElement().isNull(), "a refused document left a tree");
        require(!error.message.isEmpty(), "a refusal without a message");
        return;
    }
    require(!document.documentElement().isNull(), "an accepted document without a root");
    const QDomDocumentType type = document.doctype();
    require(type.name().isEmpty() && type.entities().isEmpty() && type.notations().isEmpty(),
            "a document type declaration was read");
    requireWithinLimits(document);
}

// The tree as text that does not depend on the order Qt keeps attributes in: each node's kind, name and value, an
// element's attributes sorted. Only for an accepted tree, which is no deeper than the limit.
void canonical(const QDomNode& node, QString& out)
{
    out += QString::number(node.nodeType()) + QLatin1Char('<') + node.nodeName() + QLatin1Char('|') + node.nodeValue() +
           QLatin1Char('|');
    const QDomNamedNodeMap map = node.attributes();
    QStringList attributes;
    for (int i = 0; i < map.count(); ++i)
        attributes += map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue();
    attributes.sort();
    out += attributes.join(QChar(0)) + QLatin1Char('|');
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        canonical(child, out);
    out += QLatin1Char('>');
}

QString canonical(const QDomDocument& document)
{
    QString out;
    canonical(document, out);
    return out;
}

// Whether bytes read as UTF-8 with nothing that names another decoding: no byte-order mark, no NUL (which the
// encoding sniffing of a first '<' may take for UTF-16), no encoding in an XML declaration.
bool plainUtf8(const QByteArray& bytes, const QString& text)
{
    if (text.toUtf8() != bytes || text.startsWith(QChar(0xFEFF)) || bytes.contains('\0'))
        return false;
    if (!bytes.startsWith("<?xml"))
        return true;
    const qsizetype end = bytes.indexOf("?>");
    return !bytes.left(end < 0 ? bytes.size() : end).contains("encoding");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CpuBudget cpu;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QDomDocument fromBytes;
    outsidexml::Error bytesError;
    const bool bytesParsed = outsidexml::parse(bytes, fromBytes, &bytesError);
    checkVerdict(bytesParsed, fromBytes, bytesError);
    // The text overload's callers read files of at most 64 KiB: a reply at its limit costs one parse, as it does in
    // the program.
    if (bytes.size() > kMaxListBytes)
        return 0;

    const QString text = QString::fromUtf8(bytes);
    QDomDocument fromText;
    outsidexml::Error textError;
    const bool textParsed = outsidexml::parse(text, fromText, &textError);
    checkVerdict(textParsed, fromText, textError);
    if (plainUtf8(bytes, text)) {
        require(bytesParsed == textParsed, "bytes and their text get different verdicts");
        require(!bytesParsed || canonical(fromBytes) == canonical(fromText),
                "bytes and their text give different trees");
    }
    return 0;
}
