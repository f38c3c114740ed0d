#include "ui/web_view.h"

#include "ui/app_style.h"
#include "ui/doc_file.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QVBoxLayout>

qTextWebView::qTextWebView(QWidget* parent)
    : qWebView(parent)
    , m_browser(new qPageBrowser("Help", this))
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
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path();
    QByteArray page;
    // A text browser reads no remote pages.
    if (path.isEmpty() || !docfile::readOrLog(path, docfile::kMaxBytes, "Help page", page)) {
        m_browser->showPage(QString(), PageOrigin());
        return;
    }
    QStringList folders;
    for (const QString& folder : m_folders.isEmpty() ? docfile::folders() : m_folders)
        folders.append(QFileInfo(folder).canonicalFilePath());
    const QString folder = docfile::folderHolding(folders, path);
    QStringDecoder decoder = QStringDecoder::decoderForHtml(page);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    // Set as a document, not as the browser's source: the browser keeps no history of pages for a back button the
    // pane does not have, and reads no file itself.
    m_browser->showPage(decoder.decode(page), {url, folder.isEmpty() ? QStringList() : QStringList{folder}});
}

void qTextWebView::setHtml(const QString& html)
{
    m_url = QUrl();
    m_browser->showPage(html, PageOrigin());
}
