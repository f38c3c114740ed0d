/*
 * Checks appdirs folder resolution and document lookup against real files laid out in a temporary
 * directory. Each data-driven slot builds a layout with touch, then calls appdirs::resolve or
 * appdirs::documentPath. It compares the result with paths written relative to the temporary root.
 * resolve takes the executable's folder, an XDG_DATA_HOME value and a home folder, and returns a
 * Folders value; the tests check its application, writable and installed fields and the path
 * appConfigPath derives from it. The document lookup fills Folders by hand instead.
 */
#include "core/app_dirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Creates path as a one-byte file, making its parent folders first; it returns true only when the
// file opened and exactly one byte was written, so a failed mkpath shows up as a false return.
bool touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

class TestAppDirs : public QObject
{
    Q_OBJECT

private slots:
    // Where the application files are read and the program's own files written, for the layouts a program meets.
    void foldersOfALayout_data()
    {
        QTest::addColumn<QStringList>("files");   // created under the root
        QTest::addColumn<QString>("dataHome");    // XDG_DATA_HOME, "<root>" replaced
        QTest::addColumn<QString>("application"); // expected, relative to the root
        QTest::addColumn<QString>("writable");
        QTest::addColumn<QString>("appConf");
        // The build list has config.xml both beside the executable and under the prefix, so its
        // rows check that the build folder wins; the installed list has it only under the prefix.
        const QStringList build{"build/config.xml", "prefix/share/veltro/config.xml"};
        const QStringList installed{"prefix/share/veltro/config.xml"};
        QTest::newRow("build folder") << build << "<root>/data"
                                      << "build"
                                      << "build"
                                      << "app.conf";
        QTest::newRow("installed") << installed << "<root>/data"
                                   << "prefix/share/veltro"
                                   << "data/veltro"
                                   << "data/veltro/app.conf";
        // An empty or relative XDG_DATA_HOME is passed over, and the writable folder falls back to
        // .local/share under the given home folder.
        QTest::newRow("installed, no XDG_DATA_HOME") << installed << ""
                                                     << "prefix/share/veltro"
                                                     << "home/.local/share/veltro"
                                                     << "home/.local/share/veltro/app.conf";
        QTest::newRow("installed, relative XDG_DATA_HOME") << installed << "data"
                                                           << "prefix/share/veltro"
                                                           << "home/.local/share/veltro"
                                                           << "home/.local/share/veltro/app.conf";
        // With no config.xml anywhere, the executable's own folder is still used for reading and
        // writing, and appConfigPath stays a bare relative name.
        QTest::newRow("no application files anywhere") << QStringList{} << "<root>/data"
                                                       << "build"
                                                       << "build"
                                                       << "app.conf";
    }
    void foldersOfALayout()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, dataHome);
        QFETCH(QString, application);
        QFETCH(QString, writable);
        QFETCH(QString, appConf);
        QTemporaryDir dir;
        const QString root = dir.path();
        // Both executable folders exist in every row, so resolve always gets an existing exeDir,
        // even when no file is created.
        QVERIFY(QDir().mkpath(root + "/build") && QDir().mkpath(root + "/prefix/bin"));
        for (const QString& file : files)
            QVERIFY(touch(root + '/' + file));
        dataHome.replace("<root>", root);
        // Only the installed layout runs from prefix/bin; every other row, the empty one included,
        // runs from the build folder, e.g. the build row gives exeDir <root>/build and expects
        // application <root>/build.
        const QString exeDir = files == QStringList{"prefix/share/veltro/config.xml"} ? root + "/prefix/bin"
                                                                                      : root + "/build";

        const appdirs::Folders folders = appdirs::resolve(exeDir, dataHome, root + "/home");
        QCOMPARE(folders.application, root + '/' + application);
        QCOMPARE(folders.writable, root + '/' + writable);
        // installed is expected true exactly for the rows whose application folder lies under the
        // prefix.
        QCOMPARE(folders.installed, application.startsWith("prefix"));
        // An appConf without a slash is a bare file name compared as it is; one with a slash is
        // made absolute under the root like the other columns.
        QCOMPARE(appdirs::appConfigPath(folders), appConf.contains('/') ? root + '/' + appConf : appConf);
    }

    // A build folder the user cannot write is treated like an installed one for what the program writes.
    void aReadOnlyBuildFolderWritesToTheUsersFolder()
    {
        if (::geteuid() == 0)
            QSKIP("a folder's mode does not stop root");
        QTemporaryDir dir;
        const QString build = dir.path() + "/build";
        QVERIFY(touch(build + "/config.xml"));
        // Owner read and execute only: config.xml can still be found, but nothing can be created
        // in the folder.
        QVERIFY(QFile::setPermissions(build, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const appdirs::Folders folders = appdirs::resolve(build, dir.path() + "/data", dir.path() + "/home");
        // Write permission comes back before any check, because a failing QCOMPARE returns from
        // the slot and QTemporaryDir could not otherwise delete the folder's contents.
        QFile::setPermissions(build, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(folders.application, build);
        // The writable folder falls back to the XDG data folder, as in the installed rows, while
        // application stays the build folder.
        QCOMPARE(folders.writable, dir.path() + "/data/veltro");
    }

    // Help pages and error texts: the chosen language before English, and in each language the downloaded documents
    // (the writable folder) before the installed ones.
    void documentLookup_data()
    {
        QTest::addColumn<QStringList>("files"); // under the root: "w/..." the writable, "a/..." the application folder
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected"); // empty: none
        // The rows pin the search order: the chosen language in the writable folder, then in the
        // application folder, then en_US in the same two folders; a file in a third language, such
        // as de_DE here, is not taken.
        QTest::newRow("downloaded before installed")
            << QStringList{"w/doc/zh_CN/key.html", "a/doc/zh_CN/key.html"} << "zh_CN"
            << "w/doc/zh_CN/key.html";
        QTest::newRow("installed when none downloaded") << QStringList{"a/doc/zh_CN/key.html"} << "zh_CN"
                                                        << "a/doc/zh_CN/key.html";
        QTest::newRow("the language before the folder")
            << QStringList{"w/doc/en_US/key.html", "a/doc/zh_CN/key.html"} << "zh_CN"
            << "a/doc/zh_CN/key.html";
        QTest::newRow("English when the language has none")
            << QStringList{"a/doc/en_US/key.html", "w/doc/de_DE/key.html"} << "zh_CN"
            << "a/doc/en_US/key.html";
        QTest::newRow("downloaded English first")
            << QStringList{"a/doc/en_US/key.html", "w/doc/en_US/key.html"} << "en_US"
            << "w/doc/en_US/key.html";
        // A folder named key.html does not count as a match, so the search goes on to the English
        // file.
        QTest::newRow("a folder is no document")
            << QStringList{"w/doc/zh_CN/key.html/inner", "a/doc/en_US/key.html"} << "zh_CN"
            << "a/doc/en_US/key.html";
        // Nothing matches the requested name, so documentPath returns an empty string.
        QTest::newRow("none") << QStringList{"a/doc/zh_CN/other.html"} << "zh_CN"
                              << "";
    }
    void documentLookup()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString& file : files)
            QVERIFY(touch(dir.path() + '/' + file));
        // Folders is filled by hand rather than through resolve, so the lookup depends only on the
        // files created above.
        appdirs::Folders folders;
        folders.writable = dir.path() + "/w";
        folders.application = dir.path() + "/a";
        folders.installed = true;
        // An empty expected means no file was found; QString compares null and empty strings as
        // equal.
        QCOMPARE(appdirs::documentPath(folders, language, "key.html"),
                 expected.isEmpty() ? QString() : dir.path() + '/' + expected);
    }
};

// A QCoreApplication is enough, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestAppDirs)
#include "test_app_dirs.moc"
