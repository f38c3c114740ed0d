/*
 * Line clean-up and byte-wise file reading shared by the developer tools. prepareLine normalises
 * blanks so that splitWords can cut at single blanks. wordAt and isComment then read the result.
 * readByteLines turns file bytes into wide lines, and toUtf8 and fromUtf8 convert through QString.
 */
#include "devtools/core/dev_text.h"

#include <QFile>
#include <QString>

namespace devtext {

std::wstring prepareLine(const std::wstring& line)
{
    // Example: "\tab  c " becomes " ab c " in the loop, and the two trims then give "ab c".
    // Because runs of blanks are already collapsed, one erase at each end is enough.
    std::wstring out;
    out.reserve(line.size());
    for (wchar_t c : line) {
        if (c == L'\t')
            c = L' ';
        if (c == L' ' && !out.empty() && out.back() == L' ')
            continue;
        out.push_back(c);
    }
    if (!out.empty() && out.front() == L' ')
        out.erase(0, 1);
    if (!out.empty() && out.back() == L' ')
        out.pop_back();
    return out;
}

std::deque<std::wstring> splitWords(const std::wstring& prepared)
{
    std::deque<std::wstring> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = prepared.find(L' ', start);
        // A prepared line has no double blanks, so the only way to get an empty word is an empty
        // line.
        words.push_back(prepared.substr(start, blank == std::wstring::npos ? std::wstring::npos : blank - start));
        if (blank == std::wstring::npos)
            return words;
        start = blank + 1;
    }
}

std::wstring wordAt(const std::deque<std::wstring>& words, std::size_t index)
{
    return index < words.size() ? words[index] : std::wstring();
}

bool isComment(const std::wstring& prepared)
{
    return !prepared.empty() && (prepared.front() == L';' || prepared.front() == L'#');
}

bool readByteLines(const std::string& path, std::vector<std::wstring>& lines)
{
    // QFile refuses a folder, which an ifstream would open and read as nothing.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    lines.clear();
    std::wstring line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Going through unsigned char maps bytes 0x80 to 0xFF onto code points 128 to 255 instead
        // of negative values. Example: "a\r\nb\n" gives "a", "b" and "".
        const char c = bytes[i];
        if (c == '\n') {
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
        }
    }
    lines.push_back(std::move(line));
    return true;
}

std::string toUtf8(const std::wstring& text)
{
    return QString::fromStdWString(text).toStdString();
}

std::wstring fromUtf8(const std::string& text)
{
    return QString::fromStdString(text).toStdWString();
}

} // namespace devtext
