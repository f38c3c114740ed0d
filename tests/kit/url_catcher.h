#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace testkit {

// Takes the http, https and file links the program hands to the desktop while it lives, so no browser starts, and
// records them. A catcher made while another lives takes over until it goes.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher();
    ~UrlCatcher() override;

    const QList<QUrl>& opened() const { return m_opened; }
    void clear() { m_opened.clear(); }

public slots:
    void open(const QUrl& url) { m_opened << url; }

private:
    void install();

    UrlCatcher* m_previous = nullptr;
    QList<QUrl> m_opened;
};

} // namespace testkit
