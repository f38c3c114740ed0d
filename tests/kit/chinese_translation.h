#pragma once

#include <QCoreApplication>
#include <QTranslator>

namespace testkit {

// The program's Chinese translation (the language folder beside the test program), installed while this lives when
// asked for; the texts are English again once it is gone.
class ChineseTranslation
{
public:
    explicit ChineseTranslation(bool wanted = true)
    {
        if (wanted &&
            m_translator.load(QCoreApplication::applicationDirPath() + QStringLiteral("/language/veltro_zh_CN.qm")))
            m_installed = QCoreApplication::installTranslator(&m_translator);
        m_missing = wanted && !m_installed;
    }
    ~ChineseTranslation()
    {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_translator);
    }
    ChineseTranslation(const ChineseTranslation&) = delete;
    ChineseTranslation& operator=(const ChineseTranslation&) = delete;

    // False when the translation was asked for and could not be installed.
    bool ok() const { return !m_missing; }

private:
    QTranslator m_translator;
    bool m_installed = false;
    bool m_missing = false;
};

} // namespace testkit
