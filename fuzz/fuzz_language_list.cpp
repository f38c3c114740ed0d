// The language list (config.xml, replaceable by the user), read through the real reader from a temporary folder.
// A list that does not parse (or nests deeper than any list, or names too many languages) gives a message and no
// languages; one that parses gives no more languages than it has start tags or the limit, none unless its count is
// above 0, and no short name or file name that reaches outside the language folder. The same holds for any name the safe-name test lets through. Nothing is written beside the list.
#include "app/language_list.h"
#include "cpu_budget.h"
#include "invariant.h"
#include "scratch_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

std::unique_ptr<QTemporaryDir> folder;

// A name the safe-name test passes, put under the language folder, names that folder or a file right in it.
void requireInsideFolder(const QString& name)
{
    const QString base = folder->filePath(QStringLiteral("language"));
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    require(path == base || (path.startsWith(base + QLatin1Char('/')) && !path.mid(base.size() + 1).contains('/')),
            "a safe name reaches outside its folder");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = newScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CpuBudget cpu;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString asName = QString::fromUtf8(bytes);
    if (isSafeFileName(asName))
        requireInsideFolder(asName);

    const QString path = folder->filePath(QStringLiteral("config.xml"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                "cannot write the input file");
    }
    std::vector<LanguageEntry> entries;
    QString error;
    const LanguageListResult result = readLanguageList(path, entries, &error);
    require(result != LanguageListResult::Missing &&
                (result != LanguageListResult::Unreadable || bytes.size() > kMaxLanguageListBytes),
            "a list that exists reads as missing or unreadable");
    if (result == LanguageListResult::ParseError) {
        require(entries.empty() && !error.isEmpty(), "a list that does not parse gave languages or no message");
    } else if (result == LanguageListResult::Read) {
        // Read only once no deeper than the limit: this tree is safe to build and tear down.
        QDomDocument document;
        // Decoded the way the reader decodes its file.
        const bool counted = document.setContent(QTextStream(bytes).readAll()) &&
                             document.documentElement().attribute(QStringLiteral("count")).toInt() > 0;
        require(counted || entries.empty(), "languages from a list whose count is not above 0");
        require(entries.size() <= std::size_t(bytes.count('<')), "more languages than start tags");
        require(entries.size() <= std::size_t(kMaxLanguages), "more languages than the limit");
        for (const LanguageEntry& entry : entries) {
            require(isSafeFileName(entry.shortName), "an unsafe short name");
            require(entry.file.isEmpty() || isSafeFileName(entry.file), "an unsafe file name");
            requireInsideFolder(entry.shortName);
            if (!entry.file.isEmpty())
                requireInsideFolder(entry.file);
        }
    }
    require(QDir(folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) ==
                QStringList{QStringLiteral("config.xml")},
            "files beside the list");
    return 0;
}
