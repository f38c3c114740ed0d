#include "ui/web_view.h"

#include "ui/app_style.h"

#include <QTextBrowser>
#include <QVBoxLayout>

qTextWebView::qTextWebView(QWidget* parent)
    : qWebView(parent)
    , m_browser(new QTextBrowser(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_browser);
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setFocusPolicy(Qt::NoFocus);
    m_browser->setFrameShape(QFrame::NoFrame);
    // Help text on the panel colour of the pages beside it.
    applyPanelPalette(m_browser);
    setFocusPolicy(Qt::NoFocus);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &qWebView::linkClicked);
}

void qTextWebView::load(const QUrl& url)
{
    m_url = url;
    if (url.isLocalFile() || url.scheme() == QLatin1String("qrc")) {
        m_browser->setSource(url, QTextDocument::HtmlResource);
        // The browser keeps every page it was given for a back button the pane does not have: without this the
        // list grows with each page the user passes, for as long as the program runs.
        m_browser->clearHistory();
    } else {
        m_browser->clear(); // a text browser reads no remote pages
    }
}

void qTextWebView::setHtml(const QString& html)
{
    m_url = QUrl();
    m_browser->setHtml(html);
}
