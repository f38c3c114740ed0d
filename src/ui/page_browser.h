#pragma once

#include "ui/allowed_page.h"
#include "ui/page_trial.h"

#include <QTextBrowser>

// A text browser that shows outside rich text (help pages, error texts, pages of the web service) only as the
// allow-list keeps it (allowedpage::build), only once its trial passed (page_trial.h), and loads nothing by name
// itself. Until the verdict it shows an empty page; the GUI thread never waits for it. What a page loses is logged: a
// few lines a page, then one line for the rest. Shared by the help pane, the pane of the web service's pages and the
// error pop-up.
class qPageBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    // The lines logged of one page's refusals; the rest in one line.
    static constexpr int kMaxLoggedRefusals = 20;
    // The narrowest any view lays a page out at (the help panes); a page is tried there and at the view's own width.
    static constexpr int kNarrowestWidth = 200;

    explicit qPageBrowser(const char* logTag, QWidget* parent = nullptr);

    // Shows html from origin once its trial passed: at once when its verdict is known, else later (pageShown). An
    // empty text is shown at once.
    void showPage(const QString& html, const PageOrigin& origin);
    // The document shown (the browser's own, until the next page): the page, or an empty one.
    qAllowedDocument* page() const { return m_page; }
    // Whether a page waits for its trial's verdict.
    bool pending() const { return m_trial.running(); }
    // Logs a refusal of the shown page (one that came later, such as a picture from the web).
    void logRefusal(const qAllowedDocument::Refusal& refusal);

    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // The page asked for last is shown (page()), or not (page() is empty), now that its verdict is in.
    void pageShown(bool shown);

private:
    QList<int> layoutWidths() const;
    void onVerdict(const pagetrial::Verdict& verdict);
    void present(qAllowedDocument* page);

    const char* m_tag;
    qAllowedDocument* m_page = nullptr;
    int m_logged = 0;
    qPageTrial m_trial;
    pagetrial::Request m_asked; // the page waiting for its verdict
};
