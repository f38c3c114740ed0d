// An outside page built from a description of its shape (page_shape.h) at the size limit of where it comes from (an
// announcement or release-note page from the web, a help page from a downloaded archive), through the allow-list as
// the program shows it, laid out at the narrowest and the widest pane that shows such a page. The document kept must
// hold nothing the allow-list does not keep (the same check as its tests), lay out no higher than the page bound,
// and cost no more processor time than the budget (three times the costliest plain page at the limit) nor more memory
// than the run's limit: a shape whose layout costs more than its size says is a finding.
#include "cpu_budget.h"
#include "invariant.h"
#include "page_shape.h"
#include "tests/kit/allowed_page_check.h"
#include "ui/allowed_page.h"
#include "ui/doc_file.h"
#include "ui/outside_text.h"
#include "web/web_client/reply_limit.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>

#include <cstdio>
#include <memory>

namespace {

// The panes' text widths: a help pane is 240 pixels wide (app_shell.cpp), the announcement window's view 464 (its
// 500 less the window's margins, newsletter.cpp); the release notes' view lies between.
constexpr int kNarrowestPane = 240;
constexpr int kWidestPane = 464;

// Whatever the script, no more than outsidetext::kMaxRun characters go without white space or a break the pass
// added (a zero width space, a line break) in a paragraph that wraps, nor without a line break in one that does not.
// The kit's judge finds break opportunities as the pass does; this one needs no rule about letters, so a pass that
// takes a script's letters for break opportunities again is caught here.
QString runBreach(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const bool wraps = !block.blockFormat().nonBreakableLines();
        const QString text = block.text();
        int run = 0;
        for (qsizetype at = 0; at < text.size();) {
            int width = 1;
            const char32_t c = outsidetext::codePointAt(text, at, width);
            const bool breaks = (wraps ? outsidetext::isMandatoryBreak(c) : outsidetext::isLineEnd(c)) ||
                                (wraps && (c == 0x200B || c == u'\t' || QChar::category(c) == QChar::Separator_Space));
            run = breaks ? 0 : run + 1;
            if (run > outsidetext::kMaxRun)
                return QStringLiteral("%1 characters without white space or a break at %2").arg(run).arg(at);
            at += width;
        }
    }
    return QString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    pageshape::pictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CpuBudget cpu;
    if (size < 2)
        return 0;
    const bool helpPage = (data[0] & 1) != 0;
    const qint64 limit = helpPage ? docfile::kMaxBytes : web::kMaxPageBytes;
    const bool readable = (data[0] & 2) == 0;
    const QString html = pageshape::Builder(data + 1, size - 1, limit, readable).build();
    PageOrigin origin;
    if (!helpPage) {
        origin.page = QUrl(QStringLiteral("https://www.example.org/news/page.html"));
        origin.webPictures = true;
    }
    const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(html, origin));
    QString breach = testkit::allowedPageBreach(*shown);
    if (breach.isEmpty())
        breach = runBreach(*shown);
    if (!breach.isEmpty())
        std::fprintf(stderr, "%s\n", breach.toUtf8().constData());
    require(breach.isEmpty(), "the document shown keeps what the allow-list does not");
    // Laid out as the panes lay a page out (wrapping anywhere a word does not fit), no higher than the page bound.
    for (const int width : {kNarrowestPane, kWidestPane}) {
        const QString tooHigh = testkit::heightBreach(*shown, width);
        if (!tooHigh.isEmpty())
            std::fprintf(stderr, "%s\n", tooHigh.toUtf8().constData());
        require(tooHigh.isEmpty(), "a page laid out higher than the allow-list keeps a page");
    }
    return 0;
}
