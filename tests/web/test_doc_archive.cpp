// The document archive: downloaded from the local web service, saved beside the program, unpacked into doc/ and its
// version stored; and the unpacking alone on archives made for each case.
#include "tests/kit/stdout_capture.h"
#include "tests/web/web_client_rig.h"

#include "core/app_model.h"
#include "sim/web/zip_maker.h"
#include "web/web_client/doc_archive.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Every file below a folder (hidden ones too), relative, sorted.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    const QDir dir(root);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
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

// Every file below a folder with its content.
QMap<QString, QByteArray> treeOf(const QString& root)
{
    QMap<QString, QByteArray> tree;
    for (const QString& file : filesBelow(root))
        tree.insert(file, file.endsWith('/') ? QByteArray() : readFile(root + '/' + file));
    return tree;
}

// count one-byte entries in doc/many/, then those given.
QList<websim::ZipEntry> manyEntries(int count, const QList<websim::ZipEntry>& after = {})
{
    QList<websim::ZipEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({.name = "doc/many/" + QByteArray::number(i) + ".txt", .data = "x", .stored = true});
    return entries + after;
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
    void theWindowAnswersWhileAnArchiveIsUnpacked_data();
    void theWindowAnswersWhileAnArchiveIsUnpacked();
    void aClientGoneWhileUnpackingLeavesNoHalfFolder();
    void aNewFolderThatCannotBeLockedIsRemoved();
    void foldersOfUnpackingsThatNeverEndedAreRemoved();
    void anotherInstanceStartingLeavesALiveUnpackingWhole_data();
    void anotherInstanceStartingLeavesALiveUnpackingWhole();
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
    // All or nothing: the entries before a bad one do not replace the documents either.
    QTest::newRow("bad CRC changes nothing")
        << QList<websim::ZipEntry>{{"doc/first.txt", "1", kEntryTime},
                                   {"doc/old.txt", "broken", kEntryTime, true},
                                   {"doc/later.txt", "3", kEntryTime}}
        << int(web::UnpackEntryFailed) << QStringList{"doc/old.txt"} << QByteArray("old");
    QTest::newRow("more entries than the limit") << manyEntries(web::kMaxEntries + 1) << int(web::UnpackTooManyEntries)
                                                 << QStringList{"doc/old.txt"} << QByteArray("old");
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
    // One level down in the test's own folder, so that what climbs out lands where nothing else is.
    const QString target = rig.appDir.filePath("app");
    QVERIFY(QDir().mkpath(target));
    rig.client.setDocumentTarget(target);
    // A good entry first: the whole archive is refused before anything is written.
    checkDocuments(rig, websim::makeZip({{"doc/good.txt", "good", kEntryTime}, {name, "bad", kEntryTime}}));
    QCOMPARE(filesBelow(rig.appDir.path()), QStringList{"app/doc.zip"});
    QCOMPARE(storedDocVersion(), QVariant());
}

// The archive is unpacked on a thread of its own: saving it returns at once and the GUI thread's timer keeps ticking
// while it runs (100,000 one-byte entries held the window 49 s). A refused archive, or one with a bad entry after
// hundreds of good ones, leaves the help as it was and no unpacking folder behind; doc.zip stays for the next check.
void TestDocArchive::theWindowAnswersWhileAnArchiveIsUnpacked_data()
{
    QTest::addColumn<int>("count");       // one-byte entries
    QTest::addColumn<bool>("badEntry");   // then one with a bad checksum
    QTest::addColumn<QString>("printed"); // why it was refused; empty: installed
    QTest::addColumn<bool>("lasting");    // long enough that the timer must tick meanwhile
    QTest::newRow("100,000 entries") << 100000 << false << "entries, more than 4096" << false;
    QTest::newRow("a bad entry after 300 good ones")
        << 300 << true << "error -105 with zipfile in unzCloseCurrentFile" << true;
    QTest::newRow("300 good entries") << 300 << false << QString() << true;
}

void TestDocArchive::theWindowAnswersWhileAnArchiveIsUnpacked()
{
    QFETCH(int, count);
    QFETCH(bool, badEntry);
    QFETCH(QString, printed);
    QFETCH(bool, lasting);
    QList<websim::ZipEntry> bad;
    if (badEntry)
        bad.append({"doc/en_US/Help.html", "broken", kEntryTime, true});
    const QByteArray zip = websim::makeZip(manyEntries(count, bad));
    QVERIFY(!zip.isEmpty());
    QTemporaryDir target;
    writeFile(target.filePath("doc/en_US/Help.html"), "<p>The help as it was</p>");
    const QMap<QString, QByteArray> before = treeOf(target.path());
    DataUploader client;
    client.setDocumentTarget(target.path());
    int ticksWhileUnpacking = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ticksWhileUnpacking += client.isUnpacking() ? 1 : 0; });
    timer.start();
    testkit::StdoutCapture out;
    client.saveDoc(zip);
    const bool unpackingAfterSave = client.isUnpacking(); // not done on this thread
    const bool finishedAfterSave = client.isReplyFinishedFor(DataUploader::kDocDownload);
    const bool finished = QTest::qWaitFor([&] { return client.isReplyFinishedFor(DataUploader::kDocDownload); }, 60000);
    const QString log = out.finish();
    QVERIFY(unpackingAfterSave);
    QVERIFY(!finishedAfterSave);
    QVERIFY(finished);
    QVERIFY(!client.isUnpacking());
    if (lasting)
        QVERIFY2(ticksWhileUnpacking > 0, qPrintable(QString::number(ticksWhileUnpacking)));
    if (printed.isEmpty()) {
        QVERIFY2(log.contains("Unpack file OK!"), qPrintable(log.right(800)));
        QCOMPARE(readFile(target.filePath("doc/en_US/Help.html")), QByteArray("<p>The help as it was</p>"));
        QCOMPARE(readFile(target.filePath("doc/many/299.txt")), QByteArray("x"));
        QCOMPARE(filesBelow(target.path()).size(), before.size() + 300); // no doc.zip
        return;
    }
    QVERIFY2(log.contains(printed), qPrintable(log.right(800)));
    QVERIFY2(log.contains("the documents stay as they were"), qPrintable(log.right(800)));
    QMap<QString, QByteArray> expected = before;
    expected.insert("doc.zip", zip);
    QCOMPARE(treeOf(target.path()), expected);
}

// A client destroyed while it unpacks stops the unpacking: the help is as it was or wholly the new one, never a mix,
// and no unpacking folder is left.
void TestDocArchive::aClientGoneWhileUnpackingLeavesNoHalfFolder()
{
    const QByteArray zip = websim::makeZip(manyEntries(300));
    QTemporaryDir target;
    writeFile(target.filePath("doc/en_US/Help.html"), "old");
    {
        DataUploader client;
        client.setDocumentTarget(target.path());
        client.saveDoc(zip);
        QVERIFY(client.isUnpacking());
    }
    const QStringList files = filesBelow(target.path());
    const int written = int(files.filter("doc/many/").size());
    QVERIFY2(written == 0 || written == 300, qPrintable(files.join(' ')));
    QCOMPARE(files.filter(QRegularExpression("^\\.")), QStringList());
    QCOMPARE(readFile(target.filePath("doc/en_US/Help.html")), QByteArray("old"));
}

// The new folder is made, but its lock file cannot be: the process has no file left to open (the archive took the
// last). The folder goes at once rather than waiting for the next start-up, and the documents stay.
void TestDocArchive::aNewFolderThatCannotBeLockedIsRemoved()
{
    QTemporaryDir target;
    writeFile(target.filePath("doc/old.txt"), "old");
    const QString archive = target.filePath("doc.zip");
    writeFile(archive, websim::makeZip({{"doc/old.txt", "new", kEntryTime}}));
    // In a child of its own: the limit then holds for its one thread alone.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Every descriptor below the spare one is taken; with the limit just above it, the archive's is the last.
        const int spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const rlimit limit{rlim_t(spare + 1), rlim_t(spare + 1)};
        if (spare < 0 || ::close(spare) != 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(100);
        ::_exit(web::extractZipArchive(archive, target.path()));
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), int(web::UnpackBadTarget));
    QCOMPARE(filesBelow(target.path()), (QStringList{"doc.zip", "doc/old.txt"}));
    QCOMPARE(readFile(target.filePath("doc/old.txt")), QByteArray("old"));
}

// A program killed while it unpacks leaves its new folder beside "doc". Only such folders go, whole, and nothing a link
// in them or by their name points to.
void TestDocArchive::foldersOfUnpackingsThatNeverEndedAreRemoved()
{
    QTemporaryDir outside;
    writeFile(outside.filePath("kept.txt"), "outside");
    QTemporaryDir target;
    const QString dir = target.path();
    writeFile(dir + "/doc/en_US/Help.html", "help");
    writeFile(dir + "/.doc-unpacking-a1B2c3/doc/en_US/Help.html", "half");
    writeFile(dir + "/.doc-unpacking-Zz9900/doc.old/x.txt", "old");
    QVERIFY(QFile::link(outside.path(), dir + "/.doc-unpacking-Zz9900/doc")); // a link inside goes as a link
    QVERIFY(QFile::link(outside.filePath("kept.txt"), dir + "/.doc-unpacking-Zz9900/file"));
    QVERIFY(QFile::link(outside.path(), dir + "/.doc-unpacking-Link00")); // not a folder this program made
    writeFile(dir + "/.doc-unpacking-file00", "a file");
    writeFile(dir + "/.doc-unpacking-1234567/x", "seven");
    writeFile(dir + "/.doc-unpacking-12345/x", "five");
    writeFile(dir + "/.doc-unpacking-12_345/x", "not a letter");
    writeFile(dir + "/x.doc-unpacking-123456/x", "another name");
    // An unpacking that runs (in another instance) holds its folder's lock.
    writeFile(dir + "/.doc-unpacking-Live00/doc/en_US/Help.html", "being unpacked");
    const int held = ::open(QFile::encodeName(dir + "/.doc-unpacking-Live00/unpacking.lock").constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(held >= 0);
    const auto release = qScopeGuard([held] { ::close(held); });
    QCOMPARE(::flock(held, LOCK_EX), 0);
    const QStringList before = filesBelow(dir);
    const QMap<QString, QByteArray> outsideBefore = treeOf(outside.path());

    testkit::StdoutCapture out;
    const int removed = web::removeStaleStages(dir);
    const QString printed = out.finish();

    QCOMPARE(removed, 2);
    const QRegularExpression stale("^\\.doc-unpacking-(a1B2c3|Zz9900)/");
    QCOMPARE(before.filter(stale).size(), 4);
    QStringList expected = before;
    expected.removeIf([&stale](const QString& file) { return stale.match(file).hasMatch(); });
    QCOMPARE(filesBelow(dir), expected);
    QVERIFY(QFileInfo(dir + "/.doc-unpacking-Link00").isSymLink());
    QCOMPARE(treeOf(outside.path()), outsideBefore);
    QVERIFY2(printed.contains("removed the unfinished unpacking " + dir + "/.doc-unpacking-a1B2c3\n"),
             qPrintable(printed));
    QVERIFY2(printed.contains("left the unpacking " + dir +
                              "/.doc-unpacking-Live00: another instance is unpacking into it\n"),
             qPrintable(printed));
    QCOMPARE(web::removeStaleStages(dir + "/missing"), 0);
}

// Two instances of other TMPDIRs hold no common single-instance lock: one starts while the other unpacks into the
// same folder, as a large entry is being written. Its start-up leaves the live unpacking's folder, which it used to
// remove under the unpacker: the unpacker made the folders again for the entries after and swapped in a help of those
// alone (every shipped page gone), stored as unpacked. A remover that ignores the lock takes the folder all the same;
// the unpacking then fails and stores nothing. Either way the help ends whole, and stored only as what it holds.
void TestDocArchive::anotherInstanceStartingLeavesALiveUnpackingWhole_data()
{
    QTest::addColumn<bool>("startUp"); // else a remover that ignores the lock
    QTest::addColumn<QString>("printed");
    QTest::newRow("another instance starts") << true << ": another instance is unpacking into it";
    QTest::newRow("the folder removed regardless") << false << "was removed or replaced while unpacking";
}

void TestDocArchive::anotherInstanceStartingLeavesALiveUnpackingWhole()
{
    QFETCH(bool, startUp);
    QFETCH(QString, printed);
    WebClientRig rig;
    QVERIFY(rig.loadConfig());
    const QString target = rig.appDir.path();
    QStringList shipped;
    for (int i = 0; i < 40; ++i) {
        shipped << QStringLiteral("doc/en_US/page%1.html").arg(i);
        writeFile(target + '/' + shipped.last(), "shipped");
    }
    QList<websim::ZipEntry> entries = manyEntries(20);
    entries.append({.name = "doc/large/large.bin", .data = QByteArray(48 * 1024 * 1024, '\0')});
    for (int i = 0; i < 20; ++i)
        entries.append({.name = "doc/after/" + QByteArray::number(i) + ".txt", .data = "y", .stored = true});
    rig.web->setDocumentOffer(5, websim::makeZip(entries));
    testkit::StdoutCapture out;
    rig.client.requestDocInfo();
    const auto done = [&rig] {
        return rig.client.isReplyFinishedFor(DataUploader::kDocDownload) && !rig.client.isUnpacking();
    };
    // The unpacking's folder once it writes the large entry.
    const auto writingTheLargeEntry = [&target] {
        const QDir dir(target);
        for (const QString& stage : dir.entryList({".doc-unpacking-*"}, QDir::Dirs | QDir::Hidden)) {
            if (QFileInfo::exists(dir.filePath(stage + "/doc/large/large.bin")))
                return dir.filePath(stage);
        }
        return QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(rig.web->requestPaths().contains("/doc.zip"), 60000);
    const QDeadlineTimer margin(120000);
    bool removing = false;
    while (!done() && !margin.hasExpired()) {
        const QString stage = removing ? QString() : writingTheLargeEntry();
        if (!stage.isEmpty()) {
            removing = true;
            if (startUp)
                web::removeStaleStages(target);
            else
                QDir(stage).removeRecursively();
        }
        QCoreApplication::processEvents();
    }
    const QString log = out.finish();
    QVERIFY(!margin.hasExpired());
    QVERIFY(removing);

    const QStringList files = filesBelow(target);
    QCOMPARE(files.filter(QRegularExpression("^\\.")), QStringList());
    for (const QString& file : shipped)
        QCOMPARE(readFile(target + '/' + file), QByteArray("shipped"));
    const bool stored = storedDocVersion() == QVariant("5");
    QCOMPARE(files.filter(QRegularExpression("^doc/(many|large|after)/")).size(), stored ? entries.size() : 0);
    QCOMPARE(stored, startUp);
    QVERIFY2(log.contains(printed), qPrintable(log.right(800)));
}

QTEST_GUILESS_MAIN(TestDocArchive)
#include "test_doc_archive.moc"
