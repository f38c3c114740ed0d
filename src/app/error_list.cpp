#include "app/error_list.h"

#include "app/language_pack.h"
#include "core/app_dirs.h"
#include "link/console_log.h"
#include "pages/framework/status_word.h"
#include "ui/doc_file.h"

#include <QIODevice>
#include <QTextStream>

ErrorList::ErrorList(QString languageName)
    : language(std::move(languageName))
{
}

int ErrorList::helpFile(const QString& name, QString& title, QString& body) const
{
    // The names come from a replaceable status list: one that could leave the error folder names no file.
    if (!isSafeFileName(name))
        return -1;
    const QString path = appdirs::documentPath(language, QStringLiteral("error/") + name + QStringLiteral(".txt"));
    if (path.isEmpty())
        return -1;
    QByteArray bytes;
    QString why;
    if (!docfile::read(path, docfile::kMaxBytes, bytes, why)) {
        // The list is built again at every heartbeat: one line per file, not one a beat.
        if (!notShown.contains(path)) {
            notShown.insert(path);
            debugPrint(3, "Help", "Error text not shown (%s): %s", why.toUtf8().constData(),
                       path.toLocal8Bit().constData());
        }
        return -1;
    }
    QTextStream in(bytes, QIODevice::ReadOnly | QIODevice::Text);
    in.setEncoding(QStringConverter::System);
    title = in.readLine();
    body = in.readAll();
    return title.isEmpty() ? -1 : 0;
}

bool ErrorList::rebuild(const std::map<int, QString>& names, const StatusWord& word)
{
    text.clear();
    int number = 1;
    for (const auto& [bit, name] : names) {
        if (!word.bit(bit))
            continue;
        QString title;
        QString body;
        text += QStringLiteral("<p><font color=red><b>") + QString::number(number) + QStringLiteral(".  ");
        if (helpFile(name, title, body) == 0)
            text += title + QStringLiteral("</b></font>") + QStringLiteral("<br />&nbsp;&nbsp;&nbsp;&nbsp;") + body +
                    QStringLiteral("</p>");
        else
            text += tr("Error: ( %1 )").arg(bit) + QStringLiteral("</b></font>") + QStringLiteral("</p>");
        ++number;
    }
    return number > 1;
}

void ErrorList::clear()
{
    text.clear();
    shown.clear();
}

bool ErrorList::takeUnshown()
{
    if (text == shown)
        return false;
    shown = text;
    return true;
}
