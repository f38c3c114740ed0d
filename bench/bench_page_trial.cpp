// What an outside page's trial adds to showing it: a page asked of the help pane's browser, its trial run by the trial
// program in a process of its own, then built, laid out and painted at the pane's size, beside the same page built,
// laid out and painted without a trial (how pages were shown before). A verdict known (the page shown again) costs the
// show alone. Pages: a shipped help page, and the plain announcement at the page bounds (2 MiB of words).
#include "bench/ratio_reporter.h"
#include "ui/page_browser.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <memory>

namespace {

constexpr int kPaneWidth = 240;
constexpr int kPaneHeight = 520;

QString shippedHelpPage()
{
    QFile file(QStringLiteral(VELTRO_SHIPPED_DOC "/en_US/Gain.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString plainAnnouncement()
{
    const QString paragraph = QStringLiteral("<p>") + QStringLiteral("word ").repeated(1000) + QStringLiteral("</p>\n");
    return paragraph.repeated(2 * 1024 * 1024 / paragraph.size());
}

QString pageOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? shippedHelpPage() : plainAnnouncement();
}

std::unique_ptr<qPageBrowser> pane()
{
    auto browser = std::make_unique<qPageBrowser>("Bench");
    browser->resize(kPaneWidth, kPaneHeight);
    browser->show();
    return browser;
}

// Shows html in browser and paints it; false when it is not shown (its trial did not pass, or took a minute).
bool showAndPaint(qPageBrowser& browser, const QString& html)
{
    bool shown = false;
    QEventLoop loop;
    const QMetaObject::Connection decided = QObject::connect(&browser, &qPageBrowser::pageShown, &loop, [&](bool ok) {
        shown = ok;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    browser.showPage(html, {});
    if (browser.pending())
        loop.exec();
    QObject::disconnect(decided);
    browser.grab();
    return shown;
}

void BM_ShowAlone(benchmark::State& state)
{
    const QString html = pageOf(state);
    const auto browser = pane();
    for (auto _ : state) {
        qAllowedDocument* page = allowedpage::build(html, {}, browser.get());
        page->setDefaultFont(browser->font());
        browser->setDocument(page);
        browser->grab();
        browser->setDocument(nullptr);
        delete page;
    }
}
BENCHMARK(BM_ShowAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrialAndShow(benchmark::State& state)
{
    const QString html = pageOf(state);
    const auto browser = pane();
    for (auto _ : state) {
        pagetrial::setSettings(pagetrial::defaultSettings()); // no verdict known
        if (!showAndPaint(*browser, html)) {
            state.SkipWithError("the page was not shown");
            return;
        }
    }
}
BENCHMARK(BM_TrialAndShow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KnownAndShow(benchmark::State& state)
{
    const QString html = pageOf(state);
    const auto browser = pane();
    if (!showAndPaint(*browser, html)) {
        state.SkipWithError("the page was not shown");
        return;
    }
    for (auto _ : state) {
        browser->showPage(QString(), {});
        if (!showAndPaint(*browser, html) || browser->pending()) {
            state.SkipWithError("the page's verdict was not kept");
            return;
        }
    }
}
BENCHMARK(BM_KnownAndShow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return runWithRatios(argc, argv,
                         {{"BM_TrialAndShow/0/real_time", "BM_ShowAlone/0/real_time", "real_time"},
                          {"BM_KnownAndShow/0/real_time", "BM_ShowAlone/0/real_time", "real_time"},
                          {"BM_TrialAndShow/1/real_time", "BM_ShowAlone/1/real_time", "real_time"},
                          {"BM_KnownAndShow/1/real_time", "BM_ShowAlone/1/real_time", "real_time"}});
}
