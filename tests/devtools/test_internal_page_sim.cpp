// The engineering page against the simulated controller in process, over the real serial link on a pty: the
// replies its buttons ask for, a hardware-id write seen in the module's next reply, and the CRC seed it sets.
#include "core/global_cfg.h"
#include "devtools/internal_page.h"
#include "link/simple_dev_io.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/sim_session.h"
#include "ui/resources_table.h"

#include <QTest>

namespace {

// The command id in a header pane's hex text (bytes 5 and 6, little-endian).
QString commandOf(const QString& headerHex)
{
    // The header pane holds space-separated hex bytes, and the command is little-endian. With "01"
    // at byte 5 and "A2" at byte 6 the result is "A201"; fewer than seven bytes give an empty
    // string.
    const QStringList bytes = headerHex.split(' ', Qt::SkipEmptyParts);
    return bytes.size() > 6 ? bytes[6] + bytes[5] : QString();
}

} // namespace

class TestInternalPageSim : public QObject
{
    Q_OBJECT

private:
    // cleanup resets these in a fixed order: the page leaves the link's listeners first, then the
    // page goes, and only then the session.
    std::unique_ptr<testkit::SimSession> m_session;
    std::unique_ptr<qResources> m_resources;
    std::unique_ptr<testkit::PromptRecorder> m_prompts;
    std::unique_ptr<qInternalPage> m_page;

    QString pty() const { return QString::fromStdString(m_session->simulator().ptyPath()); }
    // Clicks a button and waits for the reply's command in the header pane; empty when none came.
    QString replyTo(void (qInternalPage::*click)(), int waitMs = testkit::SimSession::kWaitMs)
    {
        (m_page.get()->*click)();
        // The wait's result is ignored: on timeout the header pane is empty, so the empty string
        // returned tells the caller that no reply came.
        static_cast<void>(QTest::qWaitFor([&] { return !m_page->ui.RESULT_HEADER->toPlainText().isEmpty(); }, waitMs));
        return commandOf(m_page->ui.RESULT_HEADER->toPlainText());
    }

private slots:
    void init()
    {
        m_session = std::make_unique<testkit::SimSession>(testkit::SimSession::Options{.pilot = false});
        m_resources = std::make_unique<qResources>();
        m_prompts = std::make_unique<testkit::PromptRecorder>();
        // start returns an empty string on success, or the reason it failed.
        QCOMPARE(m_session->start(), QString());
        m_page = std::make_unique<qInternalPage>(nullptr, 0, 1, 28);
        // From here on the page receives every frame arriving on the session's link.
        m_session->link().addListener(m_page.get());
    }
    void cleanup()
    {
        // Removed before the page is destroyed, so the link never calls a listener that no longer
        // exists.
        m_session->link().removeListener(m_page.get());
        m_page.reset();
        m_session.reset();
        m_prompts.reset();
        m_resources.reset();
        // Puts back 0x3692, the seed the data rows call the controller's, after a test may have
        // changed it.
        GlobalCfg::instance()->crcSeed = 0x3692;
    }

    void buttonsShowTheReplies_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("reply");
        // Each button sent with index 1 must get its reply command: A201, A203 or A207.
        QTest::newRow("Qery Type") << "1"
                                   << "query"
                                   << "A201";
        QTest::newRow("Request") << "1"
                                 << "request"
                                 << "A203";
        QTest::newRow("Reset") << "1"
                               << "reset"
                               << "A207";
    }
    void buttonsShowTheReplies()
    {
        QFETCH(QString, index);
        QFETCH(QString, button);
        QFETCH(QString, reply);
        // Maps each row's button name to the page slot that a click would run.
        const std::map<QString, void (qInternalPage::*)()> clicks = {
            {"query", &qInternalPage::on_BTN_QUERY_clicked},
            {"request", &qInternalPage::on_BTN_REQUEST_clicked},
            {"reset", &qInternalPage::on_BTN_RESET_clicked},
        };
        m_page->ui.lineEdit_ID->setText(index);
        QCOMPARE(replyTo(clicks.at(button)), reply);
        QVERIFY(!m_page->ui.RESULT_BODY->toPlainText().isEmpty());
    }

    void hardwareIdShowsAfterOpen()
    {
        // The placeholder shows until a module reply arrives.
        QCOMPARE(m_page->ui.label_Device_HWID->text(), QStringLiteral("--------"));
        m_page->ui.lineEdit->setText("4");
        m_page->ui.lineEdit_LED_HWID->setText("NEWHWID-04");
        m_page->onWriteLedHWInfo();
        // The write is not answered: "Open" must not close the port before the module has taken it.
        const auto taken = [this] {
            std::string id;
            // Reads the controller's module 4 through simulator().call; the id stays empty if the
            // module is absent.
            m_session->simulator().call([&] {
                if (const sim::ModuleInfo* module = m_session->simulator().controller().modules().find(4))
                    id = module->hardwareId;
            });
            return id == "NEWHWID-04";
        };
        QTRY_VERIFY_WITH_TIMEOUT(taken(), testkit::SimSession::kWaitMs);
        // Made editable so the pty path, which is not in the device list, can be typed in.
        m_page->ui.comboBox_Device->setEditable(true);
        m_page->ui.comboBox_Device->setEditText(pty());
        // Opening the port leads to a module reply, whose id then fills the label.
        m_page->on_BTN_OPEN_clicked();
        QTRY_COMPARE_WITH_TIMEOUT(m_page->ui.label_Device_HWID->text(), QStringLiteral("NEWHWID-04"),
                                  testkit::SimSession::kWaitMs);
    }

    void crcSeedKeepsOrLosesTheLink_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<bool>("answered");
        QTest::newRow("the controller's seed") << "3692" << true;
        QTest::newRow("another seed") << "8000" << false;
    }
    void crcSeedKeepsOrLosesTheLink()
    {
        QFETCH(QString, seed);
        QFETCH(bool, answered);
        m_page->ui.lineEdit_CRC->setText(seed);
        m_page->on_BTN_SET_CRC_clicked();
        // The seed text is read as hex and stored in the global configuration.
        QCOMPARE(GlobalCfg::instance()->crcSeed, static_cast<std::uint16_t>(seed.toUInt(nullptr, 16)));
        m_page->ui.lineEdit_ID->setText("1");
        // Only 1500 ms is waited when no reply is expected; a lost link returns an empty command.
        QCOMPARE(replyTo(&qInternalPage::on_BTN_QUERY_clicked, answered ? testkit::SimSession::kWaitMs : 1500),
                 answered ? QStringLiteral("A201") : QString());
    }
};

QTEST_MAIN(TestInternalPageSim)
#include "test_internal_page_sim.moc"
