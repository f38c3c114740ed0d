#include "ui/page_browser.h"

#include "link/console_log.h"

#include <QStyle>

qPageBrowser::qPageBrowser(const char* logTag, QWidget* parent)
    : QTextBrowser(parent)
    , m_tag(logTag)
{
    connect(&m_trial, &qPageTrial::finished, this, &qPageBrowser::onVerdict);
    showPage(QString(), PageOrigin());
}

void qPageBrowser::showPage(const QString& html, const PageOrigin& origin)
{
    m_trial.cancel();
    m_asked = {html, origin, font().toString(), layoutWidths()};
    if (html.isEmpty()) {
        present(allowedpage::build(html, origin, this));
        emit pageShown(true);
        return;
    }
    if (const std::optional<pagetrial::Verdict> known = pagetrial::known(m_asked)) {
        onVerdict(*known);
        return;
    }
    // The page before it goes at once: what shows meanwhile is no page at all.
    present(allowedpage::build(QString(), PageOrigin(), this));
    m_trial.start(m_asked);
}

QList<int> qPageBrowser::layoutWidths() const
{
    QList<int> widths{kNarrowestWidth};
    // A browser not laid out yet has no width of its own: the narrowest stands for it.
    if (!testAttribute(Qt::WA_Resized) && !isVisible())
        return widths;
    const int open = viewport()->width();
    // With its scroll bar the text is that much narrower.
    const int scrolled = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                             ? open
                             : open - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (const int width : {scrolled, open}) {
        if (width > 0 && !widths.contains(width))
            widths.append(qMin(width, pagetrial::kMaxWidth));
    }
    return widths;
}

void qPageBrowser::onVerdict(const pagetrial::Verdict& verdict)
{
    const pagetrial::Request asked = std::exchange(m_asked, {});
    if (!verdict.passed()) {
        present(allowedpage::build(QString(), PageOrigin(), this));
        logRefusal({QStringLiteral("page"), verdict.why, asked.origin.page.toString()});
        emit pageShown(false);
        return;
    }
    present(allowedpage::build(asked.html, asked.origin, this));
    for (const qAllowedDocument::Refusal& refusal : m_page->refusals())
        logRefusal(refusal);
    emit pageShown(true);
}

void qPageBrowser::present(qAllowedDocument* page)
{
    page->setDefaultFont(font());
    // The browser lets go of a document it did not make, and deletes none: the previous page goes here.
    qAllowedDocument* previous = m_page;
    m_page = page;
    setDocument(page);
    delete previous;
    m_logged = 0;
}

void qPageBrowser::logRefusal(const qAllowedDocument::Refusal& refusal)
{
    ++m_logged;
    // A page of a thousand names logs a few of them, not a thousand lines.
    const QByteArray why = refusal.why.toUtf8();
    const QByteArray name = refusal.name.left(200).toUtf8();
    if (m_logged > kMaxLoggedRefusals) {
        if (m_logged == kMaxLoggedRefusals + 1)
            debugPrint(3, m_tag, "Further refusals of this page not logged");
    } else if (refusal.what != QLatin1String("page")) {
        debugPrint(3, m_tag, "Page %s not shown (%s): %s", refusal.what.toUtf8().constData(), why.constData(),
                   name.constData());
    } else if (refusal.why.contains(QLatin1String(", the rest"))) {
        debugPrint(3, m_tag, "Page cut (%s): %s", why.constData(), name.constData()); // shown up to its bound
    } else {
        debugPrint(3, m_tag, "Page not shown (%s): %s", why.constData(), name.constData());
    }
}

QVariant qPageBrowser::loadResource(int, const QUrl&)
{
    // The page shown has every picture it shows; nothing is loaded by name.
    return qAllowedDocument::placeholder();
}
