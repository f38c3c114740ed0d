/*
 * Tests the device-tools side of the link: the header parser that stores each frame's ack id and
 * result in the model, the listener that decodes log-text frames and shows each log type in its
 * own window, the console line printed for a received frame, and the text window itself. Frames go
 * in through a fake link, either as raw bodies (injectBody) or as built frames (injectFrame).
 * RecordingWindow takes the real window's place so a test can read back titles, appended lines and
 * the thread each window was made on. The listener must be enabled before any frame makes a
 * window, and frames handed over from another thread only land once the test thread's event loop
 * runs.
 */
#include "devtools/core/dev_header_parser.h"
#include "devtools/core/dev_model.h"
#include "devtools/core/log_frame_listener.h"
#include "devtools/log_text_window.h"
#include "link/frame_codec.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <thread>

namespace {

// A window that records what it is given and on which thread it was made.
struct RecordingWindow : LogWindow
{
    // Keeps the thread it was constructed on, so a test can check which thread the listener's
    // factory ran on.
    explicit RecordingWindow(QThread* madeOn)
        : thread(madeOn)
    {
    }
    void setTitle(const QString& t) override { title = t; }
    void append(const QString& text) override { lines << text; }
    QThread* thread;
    // title holds only the last title set; lines keeps every appended text in order, empty ones
    // included.
    QString title;
    QStringList lines;
};

// Looks up the listener's window for a log type; the cast holds only because the listener was
// built with recordingFactory, so each of its windows is a RecordingWindow.
RecordingWindow* recorded(const LogFrameListener& listener, std::uint8_t type)
{
    return static_cast<RecordingWindow*>(listener.window(type));
}

LogFrameListener::WindowFactory recordingFactory()
{
    // QThread::currentThread is read when the factory is called, not when it is built, so it names
    // the thread that actually makes the window.
    return [] { return std::make_unique<RecordingWindow>(QThread::currentThread()); };
}

// A log-text body: type, length byte, text; the two spare trailer bytes are printable, so a reader that runs past
// the payload would show them.
std::vector<std::uint8_t> logBody(std::uint8_t type, std::uint8_t length, const QByteArray& text)
{
    // The payload is two bytes longer than the text: byte 0 is the log type, byte 1 the declared
    // length, then the text; type 3, length 2, "ab" gives {3, 2, 'a', 'b'}.
    std::vector<std::uint8_t> payload(2 + static_cast<std::size_t>(text.size()));
    payload[0] = type;
    payload[1] = length;
    for (qsizetype i = 0; i < text.size(); ++i)
        payload[2 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text[i]);
    // The payload is wrapped in a log-text command body with sequence 0.
    std::vector<std::uint8_t> body = testkit::bodyBytes(LogFrameListener::kLogTextCommand, 0, payload);
    // The trailer bytes at size-4 and size-3 become 'Q'; the "length past the payload" row expects
    // only "xyz", so a reader that ran past the text would show QQ and fail.
    body[body.size() - 4] = 'Q';
    body[body.size() - 3] = 'Q';
    return body;
}

} // namespace

class TestLogFrames : public QObject
{
    Q_OBJECT

private slots:
    void recorder_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("result");
        // Each row sets the body's length word; the stored result is "1" when the length reaches
        // far enough into the body and "0" when it stops short, as the last two rows show at 26
        // and 27 bytes.
        QTest::newRow("reply") << 31 << 0xA203 << "1";
        QTest::newRow("push") << 40 << 0xA209 << "1";
        QTest::newRow("no result byte") << 26 << 0x0FB2 << "0";
        QTest::newRow("result is the last byte") << 27 << 0x0102 << "1";
    }
    void recorder()
    {
        QFETCH(int, length);
        QFETCH(int, command);
        QFETCH(QString, result);
        opu::DevModel model;
        testkit::FakeDevIo link;
        opu::DevHeaderParser recorder(&model);
        link.addListener(&recorder);
        // The body is built with payload {1, 2, 3}, and its length word is then replaced by the
        // row's length.
        std::vector<std::uint8_t> body = testkit::bodyBytes(static_cast<std::uint16_t>(command), 0, {1, 2, 3});
        // writeLe16 at offset 0 overwrites the length word, so the parser sees the row's length
        // rather than the built one.
        writeLe16(body.data(), static_cast<std::uint16_t>(length));
        body.resize(static_cast<std::size_t>(length)); // nothing to read past the body
        link.injectBody(body);
        link.injectOpened();
        // ackid is stored as a 16-bit unsigned value equal to the command word, and result as an
        // 8-bit unsigned value that is compared as text.
        QCOMPARE(model.value(L"header", L"ackid").type, int(int16u));
        QCOMPARE(model.value(L"header", L"ackid").toInt64(), std::int64_t(command));
        QCOMPARE(model.value(L"header", L"result").type, int(int8u));
        QCOMPARE(QString::fromStdWString(model.value(L"header", L"result").toText()), result);
    }

    void logTexts_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Rows: CR and LF are dropped, a zero byte ends the text, the length byte caps it, a
        // length above the text stops at the payload's end, a zero length gives empty text, and
        // bytes above 0x7F map one-to-one to Latin-1 code points, so 0xE9 gives U+00E9.
        QTest::newRow("line ends dropped") << 5 << QByteArray("ab\r\nc") << "abc";
        QTest::newRow("zero ends early") << 4 << QByteArray("ab\0c", 4) << "ab";
        QTest::newRow("length limits") << 2 << QByteArray("abc") << "ab";
        // The length travels as a single byte, so 200 fits; logBody would wrap anything above 255.
        QTest::newRow("long length") << 200 << QByteArray(200, 'x') << QString(200, 'x');
        QTest::newRow("length past the payload") << 50 << QByteArray("xyz") << "xyz";
        QTest::newRow("empty") << 0 << QByteArray("abc") << "";
        QTest::newRow("latin-1") << 2 << QByteArray("\xe9\xb0") << QStringLiteral("\u00e9\u00b0");
    }
    void logTexts()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // The type byte 3 does not affect the text logText returns; only the length byte and the
        // text bytes do.
        const std::vector<std::uint8_t> body = logBody(3, static_cast<std::uint8_t>(length), bytes);
        // logText is handed the start of the whole body, not the payload, and finds the length
        // byte and the text from there.
        QCOMPARE(LogFrameListener::logText(body.data()), text);
    }

    void windowsPerLogType()
    {
        testkit::FakeDevIo link;
        LogFrameListener listener(recordingFactory());
        link.addListener(&listener);
        link.injectBody(logBody(5, 1, "a"));
        // A log frame that arrives before setEnabled(true) makes no window and is not kept: the
        // type-5 window later holds only the two lines sent after enabling.
        QCOMPARE(listener.windowCount(), 0); // not enabled
        listener.setEnabled(true);
        // Log type 0 makes no window even while enabled.
        link.injectBody(logBody(0, 1, "a"));
        QCOMPARE(listener.windowCount(), 0);
        link.injectBody(logBody(5, 1, "a"));
        // A second type-5 frame reuses the first window, and its empty text is still appended as
        // an empty line.
        link.injectBody(logBody(5, 0, ""));
        QCOMPARE(listener.windowCount(), 1);
        // The title is "Log type:" followed by the type in decimal.
        QCOMPARE(recorded(listener, 5)->title, QStringLiteral("Log type:5"));
        QCOMPARE(recorded(listener, 5)->lines, (QStringList{"a", ""}));
        // A new log type opens a second window.
        link.injectBody(logBody(6, 1, "b"));
        QCOMPARE(listener.windowCount(), 2);
        QCOMPARE(recorded(listener, 6)->title, QStringLiteral("Log type:6"));
    }

    void receivedLines()
    {
        testkit::FakeDevIo link;
        LogFrameListener listener(recordingFactory());
        listener.setEnabled(true);
        link.addListener(&listener);
        testkit::StdoutCapture out;
        // The 0xA203 frame prints nothing; the one captured newline comes from the 0x0101 frame.
        link.injectFrame(0xA203, 0, {1});
        link.injectFrame(0x0101, 0, {0x2A, 0});
        const QString text = out.finish();
        QCOMPARE(text.count('\n'), 1);
        // The printed line carries a time after "@", the command in hex, the first payload byte as
        // the result, and the body length in decimal.
        QVERIFY2(text.contains("[RECV     @") && text.contains("ID : 0x0101  result 0x2A ,body_len = 32\n"),
                 qPrintable(text));
    }

    // Frames come on the link's listener thread; windows are made and fed on the listener's own thread.
    void windowsAreMadeOnTheGuiThread()
    {
        testkit::FakeDevIo link;
        LogFrameListener listener(recordingFactory());
        listener.setEnabled(true);
        link.addListener(&listener);
        // Frames are injected from a second thread, so the listener receives them off the test's
        // thread.
        std::thread device([&link] {
            for (int i = 0; i < 20; ++i)
                link.injectBody(logBody(static_cast<std::uint8_t>(1 + i % 2), 2, QByteArray::number(i % 10) + "x"));
        });
        // join only ends the producer thread; windows and appends are handled on the test thread
        // once QTRY_COMPARE turns its event loop.
        device.join();
        QTRY_COMPARE(listener.windowCount(), 2);
        // All 20 texts must arrive, with none lost between the threads.
        QTRY_COMPARE(recorded(listener, 1)->lines.size() + recorded(listener, 2)->lines.size(), 20);
        QCOMPARE(recorded(listener, 1)->thread, QThread::currentThread());
        QCOMPARE(recorded(listener, 2)->thread, QThread::currentThread());
        // Order is kept within a type: the first type-1 line comes from the first frame sent.
        QCOMPARE(recorded(listener, 1)->lines.first(), QStringLiteral("0x"));
    }

    void textWindow()
    {
        LogTextWindow window;
        QVERIFY(window.isWindow());
        QVERIFY(window.view()->isReadOnly());
        window.setTitle("Log type:3");
        QCOMPARE(window.windowTitle(), QStringLiteral("Log type:3"));
        window.append("first");
        window.append("second");
        QCOMPARE(window.view()->toPlainText(), QStringLiteral("first\nsecond"));
        // kMaxLines more appends after "first" and "second" push the line count past the cap.
        for (int i = 0; i < LogTextWindow::kMaxLines; ++i)
            window.append(QString::number(i));
        // The view keeps only kMaxLines blocks and drops the oldest first, so "first" and "second"
        // are gone and "0" now leads.
        QCOMPARE(window.view()->document()->blockCount(), LogTextWindow::kMaxLines);
        QCOMPARE(window.view()->document()->firstBlock().text(), QStringLiteral("0"));
    }
};

// QTEST_MAIN supplies main and the application object that the widget tests need.
QTEST_MAIN(TestLogFrames)
#include "test_log_frames.moc"
