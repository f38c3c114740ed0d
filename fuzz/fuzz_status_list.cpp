// The status list (status.xml, replaceable by the user): text in, items out. A document that does not parse, nests
// deeper than any list or names too many items gives a message and no items; one that parses gives no more items
// than it has start tags, and at most the limit.
#include "cpu_budget.h"
#include "invariant.h"
#include "pages/info/status_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CpuBudget cpu;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<StatusItem> items;
    QString error;
    if (!parseStatusList(text, items, &error)) {
        require(items.empty(), "items from a document that does not parse");
        require(!error.isEmpty(), "a document that does not parse without a message");
        return 0;
    }
    require(items.size() <= std::size_t(text.count(QLatin1Char('<'))), "more items than start tags");
    require(items.size() <= std::size_t(kMaxStatusItems), "more items than the limit");
    return 0;
}
