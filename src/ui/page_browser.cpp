#include "ui/page_browser.h"

#include "link/console_log.h"

qPageBrowser::qPageBrowser(const char* logTag, QWidget* parent)
    : QTextBrowser(parent)
    , m_tag(logTag)
{
    showPage(QString(), PageOrigin());
}

qAllowedDocument* qPageBrowser::showPage(const QString& html, const PageOrigin& origin)
{
    qAllowedDocument* page = allowedpage::build(html, origin, this);
    page->setDefaultFont(font());
    // The browser lets go of a document it did not make, and deletes none: the previous page goes here.
    qAllowedDocument* previous = m_page;
    m_page = page;
    setDocument(page);
    delete previous;
    m_logged = 0;
    for (const qAllowedDocument::Refusal& refusal : page->refusals())
        logRefusal(refusal);
    return page;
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
