// The parameter table's text form: parsed line by line, then dumped by the table and loaded again through the real
// file path. Rows stay bounded by the text, every row is a known type with a name of allowed length, a row formats to
// a line that parses back to it, and a dump loaded again dumps the same text.
#include "core/protocol/table_text.h"
#include "invariant.h"
#include "params/command_table.h"
#include "scratch_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

namespace {

std::unique_ptr<QTemporaryDir> folder;

bool sameRow(const TableRow& a, const TableRow& b)
{
    return a.name == b.name && std::memcmp(&a.info, &b.info, sizeof a.info) == 0;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<TableRow> rows = parseTableText(text);

    // A row needs a line of ten characters or more, line end included.
    require(rows.size() <= (size + 1) / 10, "more rows than the text can hold");
    for (const TableRow& row : rows) {
        require(isKnownType(row.info.type), "row of an unknown type");
        require(nameFitsTableText(row.name), "a name a table line cannot carry");
        const std::string line = formatTableLine(row);
        TableRow again;
        require(parseTableLine(line, again), "a formatted row does not parse");
        if (isFloatType(row.info.type)) {
            // Six decimals lose digits once; after that the line is stable.
            require(formatTableLine(again) == line, "a float row formats differently after a round trip");
            require(again.name == row.name, "a float row's name changed in a round trip");
        } else {
            require(sameRow(again, row), "a row changed in a round trip");
        }
    }

    // The table's own file path: load, dump, load the dump, dump again.
    const QString input = folder->filePath(QStringLiteral("input.txt"));
    const QString first = folder->filePath(QStringLiteral("first.txt"));
    const QString second = folder->filePath(QStringLiteral("second.txt"));
    {
        QFile file(input);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
                "cannot write the input file");
    }
    opu::QCommandTable table;
    const int loaded = table.loadConfig(input);
    require(loaded == int(rows.size()), "the table loads another number of rows than the text holds");
    require(table.dumpConfig(first), "dump failed");
    table.loadConfig(first);
    require(table.dumpConfig(second), "second dump failed");
    require(readAll(first) == readAll(second), "a dump loaded again dumps differently");
    require(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden).size() == 3, "stray files beside the dumps");
    return 0;
}
