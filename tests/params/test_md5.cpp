/*
 * Checks the MD5 class against the standard MD5 test vectors and against QCryptographicHash as an
 * independent reference. Each vector goes through three entry points: pointer and length,
 * std::string, and an input stream read from a temporary file. Other slots feed data in two pieces
 * around the 64-byte block and padding edges, take a digest in mid-message and keep updating, and
 * update from a stream that failed to open. Each slot builds its own MD5 objects, so no state
 * carries from one to the next.
 */
#include "params/md5.h"

#include <QCryptographicHash>
#include <QTemporaryFile>
#include <QTest>

#include <cstring>

class TestMd5 : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs an input with its lowercase hex digest; the empty row hashes padding alone,
    // and the 80-digit row spans more than one 64-byte block.
    void rfcSuite_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray("") << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("a") << QByteArray("a") << "0cc175b9c0f1b6a831c399e269772661";
        QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("message digest") << QByteArray("message digest") << "f96b697d7cb7938d525a2f31aaf161d0";
        QTest::newRow("a-z") << QByteArray("abcdefghijklmnopqrstuvwxyz") << "c3fcd3d76192e4007dfb496cca67e13b";
        QTest::newRow("A-Za-z0-9") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                                   << "d174ab98d277d9f5a5611c2c9f419d9f";
        QTest::newRow("digits x8")
            << QByteArray("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
            << "57edf4a22be3c955ac49da2e2107b67a";
    }
    void rfcSuite()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, digest);
        const std::string expected = digest.toStdString();

        QCOMPARE(MD5(input.constData(), static_cast<std::size_t>(input.size())).toString(), expected);
        QCOMPARE(MD5(input.toStdString()).toString(), expected);

        // The bytes go through a real file so the stream constructor is exercised; closing the
        // QTemporaryFile flushes it before the ifstream opens it, and binary mode keeps the bytes
        // untranslated.
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(input);
        file.close();
        std::ifstream in(file.fileName().toStdString(), std::ios::binary);
        MD5 fromStream(in);
        QVERIFY(!in.is_open()); // the stream form closes what it read
        QCOMPARE(fromStream.toString(), expected);
    }

    // Every split of inputs around the padding boundaries gives the one-piece digest.
    void splitFeeds()
    {
        // Sizes bracket the padding edges: 55 bytes leave room in one block for the 0x80 byte and
        // the 8-byte length, 56 forces a second block, and 63 to 65 and 127 to 129 sit around one
        // and two full blocks.
        for (int size : {55, 56, 63, 64, 65, 127, 128, 129}) {
            QByteArray data(size, Qt::Uninitialized);
            // A fixed, varying byte pattern (i * 7 + 3 truncated to char), so a misplaced piece
            // changes the digest.
            for (int i = 0; i < size; ++i)
                data[i] = static_cast<char>(i * 7 + 3);
            const QByteArray expected = QCryptographicHash::hash(data, QCryptographicHash::Md5);
            // cut runs from 0 to size inclusive, so an empty first piece and an empty last piece
            // are both fed, plus a zero-length update at the cut itself.
            for (int cut = 0; cut <= size; ++cut) {
                MD5 md5;
                md5.update(data.constData(), static_cast<std::size_t>(cut));
                md5.update(data.constData() + cut, 0);
                md5.update(data.constData() + cut, static_cast<std::size_t>(size - cut));
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(md5.digest()), 16), expected);
            }
        }
    }

    // A digest in the middle of a message leaves the message running, whatever the unfinished block holds.
    void digestThenContinue()
    {
        MD5 abc("a");
        abc.digest();
        abc.update(std::string("bc"));
        QCOMPARE(abc.toString(), std::string("900150983cd24fb0d6963f7d28e17f72"));
        QCOMPARE(abc.toString(), std::string("900150983cd24fb0d6963f7d28e17f72"));

        const QByteArray data(200, 'q');
        // The first piece leaves the unfinished block short, at the 56-byte padding edge, one byte
        // short of full, or exactly empty after 64 bytes.
        for (int first : {10, 55, 56, 60, 63, 64, 100}) {
            MD5 md5(data.constData(), static_cast<std::size_t>(first));
            md5.digest();
            md5.update(data.constData() + first, static_cast<std::size_t>(data.size() - first));
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(md5.digest()), 16),
                     QCryptographicHash::hash(data, QCryptographicHash::Md5));
        }
    }

    // Updating from a stream that never opened must leave the digest of "abc" unchanged, and a
    // default-constructed MD5 still renders 32 hex characters.
    void failedStreamLeavesDigest()
    {
        MD5 md5("abc");
        std::ifstream missing("/nonexistent/file");
        md5.update(missing);
        QCOMPARE(md5.toString(), std::string("900150983cd24fb0d6963f7d28e17f72"));
        QCOMPARE(MD5().toString().size(), std::size_t(32));
    }
};

QTEST_GUILESS_MAIN(TestMd5)
#include "test_md5.moc"
