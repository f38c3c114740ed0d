#pragma once

#include "ui/allowed_page.h"

#include <QTextBrowser>

// A text browser that shows outside rich text (help pages, error texts, pages of the web service) only as the
// allow-list keeps it (allowedpage::build) and loads nothing by name itself. What a page loses is logged: a few
// lines a page, then one line for the rest. Shared by the help pane, the pane of the web service's pages and the
// error pop-up.
class qPageBrowser : public QTextBrowser
{
public:
    // The lines logged of one page's refusals; the rest in one line.
    static constexpr int kMaxLoggedRefusals = 20;

    explicit qPageBrowser(const char* logTag, QWidget* parent = nullptr);

    // Shows html from origin; returns the document shown (the browser's own, until the next page).
    qAllowedDocument* showPage(const QString& html, const PageOrigin& origin);
    // The document shown.
    qAllowedDocument* page() const { return m_page; }
    // Logs a refusal of the shown page (one that came later, such as a picture from the web).
    void logRefusal(const qAllowedDocument::Refusal& refusal);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    const char* m_tag;
    qAllowedDocument* m_page = nullptr;
    int m_logged = 0;
};
