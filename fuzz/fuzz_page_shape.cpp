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
#include "web/web_client/reply_limit.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

// The panes' text widths: a help pane is 240 pixels wide (app_shell.cpp), the announcement window's view 464 (its
// 500 less the window's margins, newsletter.cpp); the release notes' view lies between.
constexpr int kNarrowestPane = 240;
constexpr int kWidestPane = 464;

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
    const QString breach = testkit::allowedPageBreach(*shown);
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
