#pragma once

#include <QCoreApplication>
#include <QSet>
#include <QString>

#include <map>

class StatusWord;

// The error list the main window shows in its pop-up: one numbered entry per error bit set in the status word, with
// the title and text of the bit's error file (doc/<language>/error/<name>.txt, else the English one), or its number
// when it has none. The pop-up shows nothing of a page over htmlreading's bound, so a text that takes the list over
// it is not shown (logged once); its entry, as that of a text file refused (too large, a link), is a plain line of the
// error's name and number (its number alone when the name is no plain identifier). It also remembers which text the pop-up last received, so that each new text
// reaches it once.
class ErrorList
{
    Q_DECLARE_TR_FUNCTIONS(qMainFrame)

public:
    explicit ErrorList(QString language);

    // Rebuilds the list from the bits of word that names lists. False when none of them is set.
    bool rebuild(const std::map<int, QString>& names, const StatusWord& word);
    // 0 with the file's first line as title and the rest as body; -1 when the name is unsafe, there is no file or it
    // is no regular file of at most docfile::kMaxBytes (logged once).
    int helpFile(const QString& name, QString& title, QString& body) const;

    const QString& html() const { return text; }
    // Empties the list and forgets what the pop-up received: the next error opens it again, even the same one.
    void clear();
    // True, once, when the pop-up has not received the list as it is now.
    bool takeUnshown();
    void markShown() { shown = text; }

private:
    // The path of the error text of name; empty when the name is unsafe or there is none.
    QString textPath(const QString& name) const;
    void logNotShown(const QString& path, const QString& why) const;

    QString language;
    QString text;
    QString shown;
    mutable QSet<QString> notShown; // the error texts refused and logged
};
