// The parameter table dialog on the fake link: rows of every type, value texts, range tips, writes and their
// refusals, and the reload with the link down.
#include "core/protocol/command_ids.h"
#include "devtools/common_config_dlg.h"
#include "params/command_manager.h"
#include "params/command_write_thread.h"
#include "params/value_cache.h"
#include "tests/devtools/typed_table_fixture.h"
#include "tests/kit/world.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>

using devtest::kRawSize;

// Each test builds its dialogs over a fresh world whose table holds the typed entries loaded in
// init. Writes are observed as frames on the world's fake link, and refusals as requests recorded
// by its prompt handler.
class TestCommonConfigDlg : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and destroyed in cleanup, so written frames, prompts and table changes
    // never carry from one test into the next.
    std::unique_ptr<testkit::World> m_world;

    // A row's buttons are told apart by their text plus a whatsThis holding the row index as a
    // decimal string. Returns nullptr when no button matches.
    static QPushButton* button(qCommonConfigDlg& dialog, int index, const char* text)
    {
        for (auto* b : dialog.findChildren<QPushButton*>())
            if (b->text() == QLatin1String(text) && b->whatsThis() == QString::number(index))
                return b;
        return nullptr;
    }
    // Matches the label's full text exactly, which still works when the shown name is cut, since
    // text() keeps the whole name.
    static QLabel* nameLabel(qCommonConfigDlg& dialog, const char* name)
    {
        for (auto* label : dialog.findChildren<QLabel*>())
            if (label->text() == QLatin1String(name))
                return label;
        return nullptr;
    }
    // The value bytes of the write frames sent since the last call.
    std::vector<std::vector<std::uint8_t>> writtenValues(int size)
    {
        std::vector<std::vector<std::uint8_t>> out;
        // takeWritten drains the link, so each call sees only frames sent since the previous one.
        // Only write frames count, and a frame's value is its payload's last size bytes. For
        // example, size 1 on a payload ending in 0xC8 gives {0xC8}.
        for (const auto& frame : m_world->link.takeWritten())
            if (frame.command == cmdid::kWrite && frame.payload.size() >= static_cast<std::size_t>(size))
                out.emplace_back(frame.payload.end() - size, frame.payload.end());
        return out;
    }
    // Types text into index's entry field and clicks its "Write"; the first value written (empty when none).
    std::vector<std::uint8_t> writeText(qCommonConfigDlg& dialog, int index, const QString& text, int size)
    {
        m_world->link.clearWritten();
        opu::GlobalDataCache::instance()->clearCommands(); // an earlier write left unanswered would hold this one back
        // The field is filled before the click, because the click reads the entry's text at that
        // moment.
        dialog.editField(index)->setText(text);
        button(dialog, index, "Write")->click();
        // Flushes the write thread's pending commands onto the link, so writtenValues finds the
        // frame this click produced.
        m_world->manager->writeThread()->sendPending();
        const auto values = writtenValues(size);
        return values.empty() ? std::vector<std::uint8_t>{} : values.front();
    }

private slots:
    void init()
    {
        m_world = std::make_unique<testkit::World>(testkit::World::Options{});
        // Eleven entries, one per value type. The index used in the data rows below picks both the
        // row and its type: 0 u8, 1 u16, 2 u32, 3 u64, 4 s8, 7 s64, 8 f32, 10 raw.
        devtest::loadTypedTable(m_world->table);
    }
    void cleanup() { m_world.reset(); }

    void rowsShowNamesIndexesAndRangeTips()
    {
        qCommonConfigDlg dialog;
        QCOMPARE(dialog.rowCount(), 11);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Common Config"));
        QVERIFY(!dialog.isVisible());
        // At least two labels per row, an index label and a name label: 11 rows make 22.
        QVERIFY(dialog.findChildren<QLabel*>().size() >= 22);
        bool indexZero = false;
        for (auto* label : dialog.findChildren<QLabel*>())
            indexZero |= label->text() == QLatin1String("0. ");
        QVERIFY(indexZero);
        // A range tip lists the minimum, maximum and default, each after a tab on its own line.
        QCOMPARE(nameLabel(dialog, "t.s8")->toolTip(), QStringLiteral("Min:\t-100\nMax:\t100\nDefault:\t5"));
        QCOMPARE(nameLabel(dialog, "t.f32")->toolTip(), QStringLiteral("Min:\t0\nMax:\t10\nDefault:\t2.5"));
        QCOMPARE(nameLabel(dialog, "t.u8")->toolTip(), QStringLiteral("Min:\t0\nMax:\t200\nDefault:\t5"));
    }

    // At the dialog's own size every row fits its viewport, the longest names of the controller's table included: no
    // sideways scrolling, each field and button wholly inside, the name (whole in text()) cut at its start instead.
    void rowsFitTheDialogsOwnSize()
    {
        const char* const longNames[] = {"g_config.advanced_function.intelligence_orientation_enabled_0",
                                         "g_config.advanced_function.fail_safe_protection_enabled_0",
                                         "g_real.config_status.need_check_stick_channel_mapping_0"};
        // Enough rows for the vertical scroll bar, which takes its width from the rows.
        std::uint16_t index = static_cast<std::uint16_t>(m_world->table.count());
        for (int copy = 0; copy < 10; ++copy) {
            for (const char* name : longNames) {
                auto* info = new CommandInfo{};
                info->index = index++;
                info->type = int64s;
                info->size = 8;
                info->attribute = AttributeWritable;
                // The copy number is appended to keep names unique, e.g. the first name with "0"
                // becomes the longest label looked up below.
                m_world->table.addCommand(name + std::to_string(copy), info);
            }
        }
        qCommonConfigDlg dialog;
        QCOMPARE(dialog.rowCount(), 41);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(1000, 600));
        auto* area = dialog.findChild<QScrollArea*>();
        QVERIFY(area);
        QVERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        const QRect viewport = area->viewport()->rect();
        for (int i = 0; i < dialog.rowCount(); ++i) {
            QList<QWidget*> controls{dialog.valueField(i), dialog.editField(i)};
            for (const char* text : {"Read", "Write", "Reset"})
                controls << button(dialog, i, text);
            for (QWidget* control : controls) {
                QVERIFY(control);
                // Maps the control's top-left corner into the viewport's coordinates. Only the
                // horizontal edges are compared, since vertical scrolling is expected.
                const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
                QVERIFY2(shown.left() >= viewport.left() && shown.right() <= viewport.right(),
                         qPrintable(QStringLiteral("row %1: %2 at %3..%4, viewport %5 wide")
                                        .arg(i)
                                        .arg(control->objectName() + control->property("text").toString())
                                        .arg(shown.left())
                                        .arg(shown.right())
                                        .arg(viewport.width())));
                // Fitting must come from cutting the name, not from squeezing a field or button
                // below its minimum size hint.
                QVERIFY(control->width() >= control->minimumSizeHint().width());
            }
        }
        QLabel* longest = nameLabel(dialog, (longNames[0] + std::string("0")).c_str());
        QVERIFY(longest && longest->width() > 0);
    }

    void valueTextsFollowTheType_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("u8") << 0 << QByteArray("\xC8", 1) << "200";
        QTest::newRow("u64") << 3 << QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) << "18446744073709551615";
        QTest::newRow("s8") << 4 << QByteArray("\xFB", 1) << "-5";
        QTest::newRow("s64") << 7 << QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) << "-1";
        const float big = 1234567.f;
        const float half = 1.5f;
        QTest::newRow("f32 1.5") << 8 << QByteArray(reinterpret_cast<const char*>(&half), 4) << "1.5";
        // Floats are shown with six significant digits, so 1234567 reads as 1.23457e+06.
        QTest::newRow("f32 six digits") << 8 << QByteArray(reinterpret_cast<const char*>(&big), 4) << "1.23457e+06";
        // Raw values are shown as two-digit hex bytes, each followed by a space, the last one
        // included.
        QTest::newRow("raw") << 10 << QByteArray("\x01\xFF\x00\x00\x00\x00", 6) << "01 FF 00 00 00 00 ";
    }
    void valueTextsFollowTheType()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        qCommonConfigDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The value goes into the shared cache by the entry's name. The dialog shows it only after
        // onRefreshUI, and the tip repeats the text.
        opu::GlobalDataCache::instance()->setValue(devtest::kTypedNames[index], bytes.constData());
        dialog.onRefreshUI();
        QCOMPARE(dialog.valueField(index)->text(), text);
        QCOMPARE(dialog.valueField(index)->toolTip(), text);
    }

    void writesReadTheTextByType_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sent"); // empty: refused, nothing written
        QTest::newRow("u8 200") << 0 << "200" << QByteArray("\xC8", 1);
        // 300 does not fit the 8-bit type at all, so it is refused before any write.
        QTest::newRow("u8 300 out of the type") << 0 << "300" << QByteArray();
        QTest::newRow("u8 70000") << 0 << "70000" << QByteArray();
        QTest::newRow("u8 letters") << 0 << "abc" << QByteArray();
        QTest::newRow("u8 negative") << 0 << "-1" << QByteArray();
        QTest::newRow("u16 65535") << 1 << "65535" << QByteArray("\xFF\xFF", 2);
        // Entries are read as decimal only, so a hex prefix is refused like letters are.
        QTest::newRow("u32 hex is no decimal") << 2 << "0x10" << QByteArray();
        QTest::newRow("s8 -5") << 4 << "-5" << QByteArray("\xFB", 1);
        QTest::newRow("s8 -129") << 4 << "-129" << QByteArray();
        QTest::newRow("s64 -1") << 7 << "-1" << QByteArray(8, '\xFF');
        // 1.5f as stored in memory on a little-endian host.
        QTest::newRow("f32 1.5") << 8 << "1.5" << QByteArray("\x00\x00\xC0\x3F", 4);
        // 1e39 lies beyond the largest float, so it is refused rather than written as infinity.
        QTest::newRow("f32 1e39") << 8 << "1e39" << QByteArray();
        // Raw text may be shorter than the field: the bytes given come first and the rest of the 6
        // bytes are zero.
        QTest::newRow("raw zero-filled") << 10 << "01 02 0A" << QByteArray("\x01\x02\x0A\x00\x00\x00", kRawSize);
        QTest::newRow("raw odd digits") << 10 << "01 2" << QByteArray();
        QTest::newRow("raw not hex") << 10 << "zz" << QByteArray();
        // Seven bytes for a 6-byte raw field, refused rather than cut short.
        QTest::newRow("raw too long") << 10 << "01020304050607" << QByteArray();
    }
    void writesReadTheTextByType()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QByteArray, sent);
        qCommonConfigDlg dialog;
        // The typed table's row index serves as its type here, so raw rows use the fixed raw size
        // and the others use their type's width.
        const int size = index == rawBytes ? kRawSize : valueTypeWidth(index);
        const auto written = writeText(dialog, index, text, size);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(written.data()), static_cast<int>(written.size())), sent);
        const auto& prompts = m_world->prompts.requests();
        if (sent.isEmpty()) {
            // Refused with the range tip, once.
            QCOMPARE(prompts.size(), 1);
            QVERIFY2(prompts.front().text.contains(QStringLiteral("Min:\t")), qPrintable(prompts.front().text));
            // The refusal names the rejected text as well as the range tip, and appears exactly
            // once.
            QVERIFY(prompts.front().text.contains(text));
        } else {
            QVERIFY(prompts.isEmpty());
        }
    }

    void rawWriteStartsFromZeroesEveryTime()
    {
        qCommonConfigDlg dialog;
        QCOMPARE(writeText(dialog, rawBytes, QStringLiteral("AA BB CC DD EE FF"), kRawSize),
                 (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
        // The second write pads with zeroes, not with the AA..FF left from the first, so the
        // buffer is not reused between writes.
        QCOMPARE(writeText(dialog, rawBytes, QStringLiteral("11"), kRawSize),
                 (std::vector<std::uint8_t>{0x11, 0, 0, 0, 0, 0}));
    }

    void emptyEntryWritesNothing()
    {
        qCommonConfigDlg dialog;
        // An empty entry is neither written nor refused: no frame goes out and no prompt is shown.
        QVERIFY(writeText(dialog, 0, QString(), 1).empty());
        QVERIFY(m_world->prompts.requests().isEmpty());
    }

    void reloadWithTheLinkDownKeepsTheTable()
    {
        qCommonConfigDlg dialog;
        m_world->linkState.connected = false;
        m_world->link.clearWritten();
        // With the link down, the reload neither clears the table and rows nor queues a query, so
        // nothing reaches the link.
        dialog.onLoadConfig();
        QCOMPARE(m_world->table.count(), 11);
        QCOMPARE(dialog.rowCount(), 11);
        m_world->manager->writeThread()->sendPending();
        QVERIFY(m_world->link.written().empty());
    }

    void reloadTearsDownAndAFinishedQueryRebuilds()
    {
        qCommonConfigDlg dialog;
        dialog.onLoadConfig();
        // With the link up, the reload empties the rows at once, before any answer arrives.
        QCOMPARE(dialog.rowCount(), 0);
        // The controller's answer, as the table announces it: here a table of two entries.
        m_world->table.stopQuery();
        devtest::loadTypedTable(m_world->table);
        emit m_world->table.queryAllCommandFinished(m_world->table.count());
        // QTRY is used because the rows may be rebuilt after the signal returns rather than inside
        // it.
        QTRY_COMPARE(dialog.rowCount(), 11);
        QVERIFY(dialog.editField(10));
    }

    void rowButtonsReadAndReset()
    {
        qCommonConfigDlg dialog;
        m_world->link.clearWritten();
        button(dialog, 5, "Read")->click();
        button(dialog, 6, "Reset")->click();
        m_world->manager->writeThread()->sendPending();
        std::vector<std::uint16_t> commands;
        for (const auto& frame : m_world->link.written())
            commands.push_back(frame.command);
        QVERIFY(std::find(commands.begin(), commands.end(), cmdid::kRead) != commands.end());
        QVERIFY(std::find(commands.begin(), commands.end(), cmdid::kReset) != commands.end());
    }
};

QTEST_MAIN(TestCommonConfigDlg)
#include "test_common_config_dlg.moc"
