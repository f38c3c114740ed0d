#include "app/error_list.h"

#include "app/language_pack.h"
#include "core/app_dirs.h"
#include "link/console_log.h"
#include "pages/framework/status_word.h"
#include "ui/doc_file.h"
#include "ui/html_reading.h"

#include <QIODevice>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// One error of the list and the text of its file (empty when it has none).
struct Entry
{
    int bit = 0;
    QString name;
    QString path; // its text file; empty when it has none
    QString text;
};

bool readable(const QString& html, QString& why)
{
    return htmlreading::bounded(html, why).has_value();
}

// A name shown as it is: what the program's status list names its errors with, and nothing a tag or a column span
// can be made of.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
    });
}

} // namespace

ErrorList::ErrorList(QString languageName)
    : language(std::move(languageName))
{
}

QString ErrorList::textPath(const QString& name) const
{
    // The names come from a replaceable status list: one that could leave the error folder names no file.
    if (!isSafeFileName(name))
        return QString();
    return appdirs::documentPath(language, QStringLiteral("error/") + name + QStringLiteral(".txt"));
}

void ErrorList::logNotShown(const QString& path, const QString& why) const
{
    // The list is built again at every heartbeat: one line per file, not one a beat.
    if (notShown.contains(path))
        return;
    notShown.insert(path);
    debugPrint(3, "Help", "Error text not shown (%s): %s", why.toUtf8().constData(), path.toLocal8Bit().constData());
}

int ErrorList::helpFile(const QString& name, QString& title, QString& body) const
{
    const QString path = textPath(name);
    if (path.isEmpty())
        return -1;
    QByteArray bytes;
    QString why;
    if (!docfile::read(path, docfile::kMaxBytes, bytes, why)) {
        logNotShown(path, why);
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
    std::vector<Entry> entries;
    for (const auto& [bit, name] : names) {
        if (!word.bit(bit))
            continue;
        Entry entry{bit, name, textPath(name), QString()};
        QString title;
        QString body;
        if (helpFile(name, title, body) == 0) {
            entry.text = title + QStringLiteral("</b></font>") + QStringLiteral("<br />&nbsp;&nbsp;&nbsp;&nbsp;") +
                         body;
        }
        entries.push_back(std::move(entry));
    }
    const auto head = [](int number) {
        return QStringLiteral("<p><font color=red><b>") + QString::number(number) + QStringLiteral(".  ");
    };
    // The entry of an error whose text is not shown (refused or too much for the page): its name and number, else
    // (no text file, or a name that is no identifier) its number.
    const auto plain = [&head](int number, const Entry& entry) {
        const QString line = isPlainName(entry.name) && !entry.path.isEmpty()
                                 ? entry.name + QStringLiteral(" ( %1 )").arg(entry.bit)
                                 : tr("Error: ( %1 )").arg(entry.bit);
        return head(number) + line + QStringLiteral("</b></font></p>");
    };
    enum class Texts {
        All,
        EachReadable,
        None
    };
    const auto page = [&](Texts texts) {
        QString out;
        int number = 1;
        for (const Entry& entry : entries) {
            QString rich;
            QString why;
            if (!entry.text.isEmpty() && texts != Texts::None) {
                rich = head(number) + entry.text + QStringLiteral("</p>");
                if (texts == Texts::EachReadable && !readable(rich, why)) {
                    logNotShown(entry.path, why);
                    rich.clear();
                }
            }
            out += rich.isEmpty() ? plain(number, entry) : rich;
            ++number;
        }
        return out;
    };
    // The texts as they are; else those each readable alone; else none: the lines of names and numbers alone are
    // far within the bound.
    QString why;
    text = page(Texts::All);
    if (!readable(text, why)) {
        text = page(Texts::EachReadable);
        if (!readable(text, why)) {
            for (const Entry& entry : entries)
                if (!entry.text.isEmpty())
                    logNotShown(entry.path, QStringLiteral("with the other error texts, ") + why);
            text = page(Texts::None);
        }
    }
    return !entries.empty();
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
