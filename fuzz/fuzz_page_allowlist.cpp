// Bytes as an outside page, through the allow-list every outside rich text passes (QtGui only, no widgets). The
// first byte says where the page comes from (bit 0: the web, where its pictures would be fetched; otherwise a text of
// no file). Whatever the page holds, the document shown keeps nothing the allow-list does not keep (the same check as
// its tests) and lays out, and a label's plain text of it is read likewise; the time and memory the whole takes are
// held by its processor budget and the run's limits, well under what Qt would take over what the reading bound refuses.
#include "cpu_budget.h"
#include "invariant.h"
#include "tests/kit/allowed_page_check.h"
#include "ui/allowed_page.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CpuBudget cpu;
    if (size == 0)
        return 0;
    const bool fromTheWeb = (data[0] & 1) != 0;
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    PageOrigin origin;
    if (fromTheWeb) {
        origin.page = QUrl(QStringLiteral("https://www.example.org/news/page.html"));
        origin.webPictures = true;
    }
    const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(html, origin));
    const QString breach = testkit::allowedPageBreach(*shown);
    if (!breach.isEmpty())
        std::fprintf(stderr, "%s\n", breach.toUtf8().constData());
    require(breach.isEmpty(), "the document shown keeps what the allow-list does not");
    for (const qAllowedDocument::WebPicture& picture : shown->webPictures())
        require(fromTheWeb && picture.address.scheme().startsWith(QLatin1String("http")),
                "a picture fetched from elsewhere than the web");
    shown->setTextWidth(300);
    shown->documentLayout()->documentSize();
    allowedpage::plainText(html);
    return 0;
}
