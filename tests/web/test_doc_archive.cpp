// The document archive: downloaded from the local web service, saved beside the program, unpacked into doc/ and its
// version stored; and the unpacking alone on archives made for each case.
#include "tests/kit/stdout_capture.h"
#include "tests/web/web_client_rig.h"

#include "core/app_model.h"
#include "sim/web/zip_maker.h"
#include "web/web_client/doc_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

namespace {

const QDateTime kEntryTime(QDate(2021, 6, 5), QTime(14, 30, 10));

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QVariant storedDocVersion()
{
    QSettings settings("app.conf", QSettings::IniFormat);
    return settings.value("AppConfig_t6_1.0.4.0/doc_version");
}

// Every file below a folder, relative, sorted.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    const QDir dir(root);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir()) {
            for (const QString& inner : filesBelow(info.filePath()))
                files << info.fileName() + '/' + inner;
            if (QDir(info.filePath()).isEmpty())
                files << info.fileName() + '/';
        } else {
            files << info.fileName();
        }
    }
    files.sort();
    return files;
}

// Offers the archive as version 5, runs the document check, and waits until the archive reply was handled.
void checkDocuments(WebClientRig& rig, const QByteArray& archive)
{
    rig.web->setDocumentOffer(5, archive);
    rig.web->clearLog();
    rig.client.requestDocInfo();
    QTRY_VERIFY(rig.web->requestPaths().contains("/doc.zip"));
    QTRY_VERIFY(rig.client.isReplyFinishedFor(DataUploader::kDocDownload));
    QTest::qWait(50); // the refused archives must write nothing after the reply either
}

} // namespace

class TestDocArchive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newerDocumentsAreInstalled();
    void failedDownloadsInstallNothing_data();
    void failedDownloadsInstallNothing();
    void unpacking_data();
    void unpacking();
    void refusedArchivesWriteNothing_data();
    void refusedArchivesWriteNothing();
};

void TestDocArchive::init()
{
    QFile::remove("app.conf");
}

void TestDocArchive::newerDocumentsAreInstalled()
{
    WebClientRig rig;
    QVERIFY(rig.loadConfig());
    checkDocuments(rig, websim::makeZip({{"doc/en_US/error/12.txt", "motor error", kEntryTime}}));
    const QString target = rig.appDir.path();
    QCOMPARE(readFile(target + "/doc/en_US/error/12.txt"), QByteArray("motor error"));
    QVERIFY(!QFile::exists(target + "/doc.zip"));
    QCOMPARE(storedDocVersion(), QVariant("5"));

    rig.web->clearLog();
    rig.client.requestDocInfo();
    QTRY_VERIFY(!rig.web->requests().isEmpty());
    QCOMPARE(rig.web->requests().first().path, QStringLiteral("/doc"));
    QVERIFY(rig.web->requests().first().body.endsWith("&doc=5"));
}

void TestDocArchive::failedDownloadsInstallNothing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<bool>("zipIsFolder"); // doc.zip cannot be written
    QTest::addColumn<bool>("zipKept");
    QTest::newRow("HTTP error") << int(websim::Answer::HttpError) << qint64(500) << false << false;
    QTest::newRow("over 64 MiB") << int(websim::Answer::Oversized) << qint64(64 * 1024 * 1024 + 1) << false << false;
    QTest::newRow("hung up") << int(websim::Answer::HangUp) << qint64(0) << false << false;
    QTest::newRow("not a zip") << int(websim::Answer::NotXml) << qint64(0) << false << true;
    QTest::newRow("doc.zip cannot be written") << int(websim::Answer::Normal) << qint64(0) << true << false;
}

void TestDocArchive::failedDownloadsInstallNothing()
{
    QFETCH(int, answer);
    QFETCH(qint64, amount);
    QFETCH(bool, zipIsFolder);
    QFETCH(bool, zipKept);
    WebClientRig rig;
    QVERIFY(rig.loadConfig());
    const QString target = rig.appDir.path();
    if (zipIsFolder) {
        // With doc.zip unwritable, a stale archive that its ".zip" fallback would find must stay unpacked.
        QVERIFY(QDir().mkpath(target + "/doc.zip"));
        writeFile(target + "/doc.zip.zip", websim::makeZip({{"doc/stale.txt", "stale", kEntryTime}}));
    }
    rig.web->setAnswer("/doc.zip", websim::Answer(answer), amount);
    testkit::StdoutCapture out;
    checkDocuments(rig, websim::makeZip({{"doc/a.txt", "new", kEntryTime}}));
    const QString printed = out.finish();
    QVERIFY(!QFile::exists(target + "/doc"));
    QCOMPARE(QFileInfo(target + "/doc.zip").isFile(), zipKept);
    QCOMPARE(storedDocVersion(), QVariant());
    if (zipKept)
        QVERIFY2(printed.contains("Cannot open " + target + "/doc.zip or " + target + "/doc.zip.zip"),
                 qPrintable(printed));
}

void TestDocArchive::unpacking_data()
{
    QTest::addColumn<QList<websim::ZipEntry>>("entries");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("files");  // below the target afterwards; doc/old.txt is there before
    QTest::addColumn<QByteArray>("oldText"); // doc/old.txt afterwards
    QTest::newRow("folders made") << QList<websim::ZipEntry>{{"doc/en_US/error/12.txt", "e12", kEntryTime}}
                                  << int(web::UnpackOk) << QStringList{"doc/en_US/error/12.txt", "doc/old.txt"}
                                  << QByteArray("old");
    QTest::newRow("overwrite, backslashes")
        << QList<websim::ZipEntry>{{"doc\\old.txt", "replaced", kEntryTime}} << int(web::UnpackOk)
        << QStringList{"doc/old.txt"} << QByteArray("replaced");
    QTest::newRow("directory only") << QList<websim::ZipEntry>{{"doc/new/", "", kEntryTime}} << int(web::UnpackOk)
                                    << QStringList{"doc/new/", "doc/old.txt"} << QByteArray("old");
    QTest::newRow("no entries") << QList<websim::ZipEntry>{} << int(web::UnpackOk) << QStringList{"doc/old.txt"}
                                << QByteArray("old");
    QTest::newRow("bad CRC keeps the old file")
        << QList<websim::ZipEntry>{{"doc/first.txt", "1", kEntryTime},
                                   {"doc/old.txt", "broken", kEntryTime, true},
                                   {"doc/later.txt", "3", kEntryTime}}
        << int(web::UnpackEntryFailed) << QStringList{"doc/first.txt", "doc/old.txt"} << QByteArray("old");
    // The checksum is only checked on a whole entry: a cut-off one must fail by its size.
    QTest::newRow("entry shorter than announced keeps the old file")
        << QList<websim::ZipEntry>{{"doc/old.txt", "cut off", kEntryTime, false, true}} << int(web::UnpackEntryFailed)
        << QStringList{"doc/old.txt"} << QByteArray("old");
}

void TestDocArchive::unpacking()
{
    QFETCH(QList<websim::ZipEntry>, entries);
    QFETCH(int, result);
    QFETCH(QStringList, files);
    QFETCH(QByteArray, oldText);
    QTemporaryDir target;
    writeFile(target.filePath("doc/old.txt"), "old");
    const QString archive = target.filePath("doc.zip");
    const QByteArray zip = websim::makeZip(entries);
    QVERIFY(!zip.isEmpty());
    writeFile(archive, zip);
    QCOMPARE(web::extractZipArchive(archive, target.path()), result);
    QFile::remove(archive);
    QCOMPARE(filesBelow(target.path()), files);
    QCOMPARE(readFile(target.filePath("doc/old.txt")), oldText);
    for (const websim::ZipEntry& entry : entries) {
        const QFileInfo written(target.filePath(QString::fromLatin1(entry.name).replace('\\', '/')));
        if (written.isFile() && readFile(written.filePath()) == entry.data)
            QCOMPARE(written.lastModified(), entry.modified);
    }
}

void TestDocArchive::refusedArchivesWriteNothing_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("climbs out") << QByteArray("../x");
    QTest::newRow("climbs out of doc") << QByteArray("doc/../../x");
    QTest::newRow("climbs out with backslashes") << QByteArray("doc\\..\\..\\x");
    QTest::newRow("absolute") << QByteArray("/x");
    QTest::newRow("drive letter") << QByteArray("C:/doc/x");
    QTest::newRow("the program beside doc") << QByteArray("veltro");
    QTest::newRow("a library beside doc") << QByteArray("lib/libQt6Core.so.6");
    QTest::newRow("name over 255 bytes") << "doc/" + QByteArray(252, 'n');
}

void TestDocArchive::refusedArchivesWriteNothing()
{
    QFETCH(QByteArray, name);
    WebClientRig rig;
    QVERIFY(rig.loadConfig());
    const QString target = rig.appDir.path();
    // A good entry first: the whole archive is refused before anything is written.
    checkDocuments(rig, websim::makeZip({{"doc/good.txt", "good", kEntryTime}, {name, "bad", kEntryTime}}));
    QCOMPARE(filesBelow(target), QStringList{"doc.zip"});
    QCOMPARE(storedDocVersion(), QVariant());
    QVERIFY(!QFile::exists(QDir(target).filePath("../x")));
}

QTEST_GUILESS_MAIN(TestDocArchive)
#include "test_doc_archive.moc"
