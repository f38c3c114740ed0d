// Help pages, tips and error texts are read from the documentation folder without following a symbolic link below
// it: a page that is a link, or lies in a folder that is one, reads nothing wherever the link points (a system file,
// the process's environment, a fifo, a device). Runs in a folder of its own, whose "doc" it makes.
#include "ui/doc_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QByteArray kPasswd = "root:x:0:0:root:/root:/bin/bash\n";

} // namespace

class TestDocFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_outside.isValid());
        QVERIFY(writeFile(m_outside.filePath(QStringLiteral("passwd")), kPasswd));
        QVERIFY(::mkfifo(QFile::encodeName(m_outside.filePath(QStringLiteral("pipe"))).constData(), 0600) == 0);
    }

    void init()
    {
        m_doc = QCoreApplication::applicationDirPath() + QStringLiteral("/doc/en_US");
        QVERIFY(QDir().mkpath(m_doc));
        QVERIFY(writeFile(m_doc + QStringLiteral("/page.html"), "<p>Page</p>"));
        QVERIFY(writeFile(m_doc + QStringLiteral("/big.html"), "<p>Big</p>" + QByteArray(docfile::kMaxBytes, ' ')));
        QVERIFY(::mkfifo(QFile::encodeName(m_doc + QStringLiteral("/pipe.html")).constData(), 0600) == 0);
    }

    void cleanup()
    {
        QVERIFY(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/doc")).removeRecursively());
    }

    void documentsAreReadOnlyAsPlainFilesInTheirFolder_data()
    {
        QTest::addColumn<QString>("link");   // a link made at this path below doc/en_US (none when empty)
        QTest::addColumn<QString>("target"); // where it points, %OUT% a folder outside the documentation folder
        QTest::addColumn<QString>("read");   // the path read, below doc/en_US
        QTest::addColumn<QString>("why");    // empty: read
        const auto row = [](const char* name, const char* link, const char* target, const char* read, const char* why) {
            QTest::newRow(name) << QString(link) << QString(target) << QString(read) << QString(why);
        };
        const char* const refused = "a symbolic link";
        row("a page", "", "", "page.html", "");
        row("a link to a file outside", "passwd.html", "%OUT%/passwd", "passwd.html", refused);
        row("a link to the environment", "environ.html", "/proc/self/environ", "environ.html", refused);
        row("a link to a device", "zero.html", "/dev/zero", "zero.html", refused);
        row("a link to a fifo", "fifo.html", "%OUT%/pipe", "fifo.html", refused);
        row("in a folder that is a link out", "out", "%OUT%", "out/passwd", refused);
        // Nothing shipped or unpacked is a link: one beside the page it names is refused as well.
        row("a link to a page beside it", "alias.html", "page.html", "alias.html", refused);
        row("a fifo", "", "", "pipe.html", "not a regular file");
        row("over the limit", "", "", "big.html", "over 64 KiB");
    }

    void documentsAreReadOnlyAsPlainFilesInTheirFolder()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QString, read);
        QFETCH(QString, why);
        if (!link.isEmpty())
            QVERIFY(QFile::link(target.replace(QStringLiteral("%OUT%"), m_outside.path()), m_doc + '/' + link));
        QByteArray bytes;
        QString reason;
        const bool shown = docfile::read(m_doc + '/' + read, docfile::kMaxBytes, bytes, reason);
        QCOMPARE(reason, why);
        QCOMPARE(shown, why.isEmpty());
        if (shown)
            QCOMPARE(bytes, QByteArray("<p>Page</p>"));
        else
            QCOMPARE(bytes, QByteArray());
    }

private:
    QString m_doc;
    QTemporaryDir m_outside;
};

QTEST_GUILESS_MAIN(TestDocFile)
#include "test_doc_file.moc"
