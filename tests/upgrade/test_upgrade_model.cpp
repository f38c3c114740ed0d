// The upgrade page's model without a widget: which records are kept, the poll cycle and the miss counters, the
// firmware checks once per connection and after the login, must-upgrade reasons, firmware offers and when an upgrade
// may start.
#include "core/app_model.h"
#include "upgrade/upgrade_page_model.h"
#include "web/web_client/web_results.h"

#include <QTest>

using Model = UpgradePageModel;

// The enums are declared as metatypes so that they can serve as QTest data columns and be fetched.
Q_DECLARE_METATYPE(Model::MustUpgrade)
Q_DECLARE_METATYPE(Model::Refusal)
Q_DECLARE_METATYPE(Model::OpenUpdater)

namespace {

std::uint32_t version(int a, int b, int c, int d = 0)
{
    // Packs the four parts into one word, with the first part highest: version(3, 2, 4) is
    // 0x03020400.
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | std::uint32_t(d);
}

DeviceInfoRecord recordOf(int module, std::uint32_t firmware)
{
    DeviceInfoRecord record;
    // Byte 0 holds the module id; byte 2 gets a marker that recordsAreKeptByModuleId checks is
    // carried through recordToKeep unchanged.
    record.bytes[0] = static_cast<std::uint8_t>(module);
    record.bytes[2] = 'H';
    record.setFirmwareVersion(firmware);
    return record;
}

// Runs a script of space-separated steps on the model and notes what each poll timer period asked: the module id or
// "." for nothing, and "|" at the end of a cycle.
//   enter, tick, fire, fire-uploading, link-up, answer:<id>, cycle (ten ticks, then five periods), <step>*<count>
QString run(Model& model, const QString& script)
{
    QStringList asked;
    const auto fire = [&](bool uploading) {
        const Model::PollStep step = model.pollTimerFired(uploading);
        asked << (step.askModule != 0 ? QString::number(step.askModule) : QStringLiteral("."));
        if (step.cycleEnded)
            asked.last() += QLatin1Char('|');
    };
    for (const QString& token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A token such as "tick*9" splits into the step and its count; a token without "*" runs
        // once.
        const QStringList repeated = token.split(QLatin1Char('*'));
        const QString step = repeated.first();
        const int count = repeated.size() > 1 ? repeated.last().toInt() : 1;
        for (int i = 0; i < count; ++i) {
            if (step == "enter") {
                model.pageEntered();
            } else if (step == "tick") {
                model.pageTicked();
            } else if (step == "fire") {
                fire(false);
            } else if (step == "fire-uploading") {
                fire(true);
            } else if (step == "link-up") {
                model.linkCameUp(false);
            } else if (step.startsWith("answer:")) {
                // mid(7) skips the seven characters of "answer:".
                model.moduleAnswered(step.mid(7).toInt());
            } else if (step == "cycle") {
                for (int t = 0; t < 10; ++t)
                    model.pageTicked();
                for (int f = 0; f < 5; ++f)
                    fire(false);
            } else {
                // An unknown step aborts the run, so a misspelt script cannot pass by asking
                // nothing.
                qFatal("unknown step %s", qPrintable(step));
            }
        }
    }
    return asked.join(QLatin1Char(' '));
}

} // namespace

class TestUpgradeModel : public QObject
{
    Q_OBJECT

private slots:
    // The poll step is one for the whole run; every test starts at the beginning of a cycle.
    void init()
    {
        // One tick makes a cycle due, and firing up to five periods, a cycle's length, stops at
        // the period that ends it, wherever the previous test left the step.
        Model scratch;
        scratch.pageTicked();
        for (int i = 0; i < 5 && !scratch.pollTimerFired(false).cycleEnded; ++i) {}
    }
    void cleanup()
    {
        // upgradeRefusal writes these two settings into the app model; clearing them keeps them
        // from reaching later tests.
        qAppModel::instance()->value("login_server_url").clear();
        qAppModel::instance()->value("ssid").clear();
    }

    void recordsAreKeptByModuleId_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<quint32>("firmware");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<quint32>("stored");
        // Ids 0 and 16 are dropped and id 15 is kept.
        QTest::newRow("id 0 dropped") << 0 << version(1, 1, 0) << false << 0u;
        QTest::newRow("id 16 dropped") << 16 << version(1, 1, 0) << false << 0u;
        QTest::newRow("id 15 kept") << 15 << version(1, 1, 0) << true << version(1, 1, 0);
        QTest::newRow("main controller x.x.3 counts as 0.5") << 1 << version(3, 2, 3, 9) << true << 0x00050000u;
        QTest::newRow("main controller x.x.4 unchanged") << 1 << version(3, 2, 4) << true << version(3, 2, 4);
        QTest::newRow("IMU x.x.3 unchanged") << 2 << version(3, 2, 3) << true << version(3, 2, 3);
    }
    void recordsAreKeptByModuleId()
    {
        QFETCH(int, module);
        QFETCH(quint32, firmware);
        QFETCH(bool, kept);
        QFETCH(quint32, stored);
        const DeviceInfoRecord record = recordOf(module, firmware);
        const std::optional<DeviceInfoRecord> result = Model::recordToKeep(record);
        QCOMPARE(result.has_value(), kept);
        if (!kept)
            return;
        QCOMPARE(result->firmwareVersion(), stored);
        QCOMPARE(result->moduleId(), module);
        QCOMPARE(result->bytes[2], record.bytes[2]);
    }

    void rowsBelongToTheirModules_data()
    {
        QTest::addColumn<int>("bit");
        QTest::addColumn<int>("module");
        // Each row is one bit, and moduleOfRow and rowOfModule map these eight rows and modules
        // both ways; module 5 has no row and bit 0x100 has no module, and both give 0.
        QTest::newRow("main controller") << int(Model::RowMc) << 1;
        QTest::newRow("IMU") << int(Model::RowImu) << 2;
        QTest::newRow("GPS") << int(Model::RowGps) << 3;
        QTest::newRow("LED") << int(Model::RowLed) << 4;
        QTest::newRow("PMU") << int(Model::RowPmu) << 7;
        QTest::newRow("receiver") << int(Model::RowReceiver) << 9;
        QTest::newRow("NV08C") << int(Model::RowNv08c) << 10;
        QTest::newRow("Geomast") << int(Model::RowGlonass) << 11;
    }
    void rowsBelongToTheirModules()
    {
        QFETCH(int, bit);
        QFETCH(int, module);
        QCOMPARE(Model::moduleOfRow(bit), module);
        QCOMPARE(Model::rowOfModule(module), bit);
        QCOMPARE(Model::rowOfModule(5), 0);
        QCOMPARE(Model::moduleOfRow(0x100), 0);
    }

    // The receiver and the main controller are asked once after each entry and link-up, the IMU and the Geomast in
    // every cycle; a cycle is due on the first tick after entry and then every tenth.
    void thePollCycle_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("asked");
        QTest::newRow("not requested") << "fire*3" << QStringLiteral(". . .");
        // Entry and a tick make a cycle due; its five periods ask the receiver 9, the main
        // controller 1, the IMU 2, nothing, and then the Geomast 11. The sixth period asks
        // nothing, since no tick has made another cycle due.
        QTest::newRow("first cycle after entry") << "enter tick fire*6" << QStringLiteral("9 1 2 . 11| .");
        // Nine ticks after the cycle are not enough, and that period asks nothing; the tenth tick
        // makes a cycle due, and in it only the IMU and the Geomast are asked, at the third and
        // fifth periods.
        QTest::newRow("next cycle after ten ticks")
            << "enter tick fire*5 tick*9 fire tick fire*5" << QStringLiteral("9 1 2 . 11| . . . 2 . 11|");
        QTest::newRow("a new entry asks the receiver again")
            << "enter cycle enter cycle" << QStringLiteral("9 1 2 . 11| 9 1 2 . 11|");
        QTest::newRow("so does a link-up")
            << "enter cycle link-up cycle cycle" << QStringLiteral("9 1 2 . 11| 9 1 2 . 11| . . 2 . 11|");
        // Periods that fire while uploading ask nothing and do not move the step, so the cycle
        // resumes at the main controller.
        QTest::newRow("an upload stops the cycle where it is")
            << "enter tick fire fire-uploading*2 fire*4" << QStringLiteral("9 . . 1 2 . 11|");
        // The second entry does not restart the step: the half cycle goes on at the IMU and ends,
        // and the next cycle asks the receiver and the main controller again.
        QTest::newRow("a cycle left half way goes on after entry")
            << "enter tick fire*2 enter tick fire*3 cycle" << QStringLiteral("9 1 2 . 11| 9 1 2 . 11|");
    }
    void thePollCycle()
    {
        QFETCH(QString, script);
        QFETCH(QString, asked);
        Model model;
        QCOMPARE(run(model, script), asked);
    }

    // Rows of the IMU, PMU, NV08C and Geomast go when their module missed three cycles; entry counts every module
    // as long silent. The other rows never go this way.
    void missingModules_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("uploading");
        QTest::addColumn<int>("missing");
        const int watched = Model::RowImu | Model::RowPmu | Model::RowNv08c | Model::RowGlonass;
        QTest::newRow("never entered") << "" << false << 0;
        QTest::newRow("nobody answers after entry") << "enter cycle" << false << watched;
        // An answer keeps only its own module's row; the NV08C and Geomast rows stay missing.
        QTest::newRow("IMU and PMU answer")
            << "enter answer:2 answer:7 cycle" << false << int(Model::RowNv08c | Model::RowGlonass);
        // An answer from the Geomast keeps its row through two cycles, and the row is dropped at
        // the third.
        QTest::newRow("an answer lasts two cycles")
            << "enter answer:11 cycle cycle" << false << int(Model::RowImu | Model::RowPmu | Model::RowNv08c);
        QTest::newRow("gone at the third") << "enter answer:11 cycle*3" << false << watched;
        // After three silent cycles, an answer from the NV08C (10) keeps its row at the next cycle
        // while the other three stay missing.
        QTest::newRow("answered again") << "enter cycle*3 answer:10 cycle" << false << (watched & ~Model::RowNv08c);
        // Every watched row is still missing 247 cycles after entry, so a long silence never
        // counts as recent.
        QTest::newRow("counts stop at 255") << "enter cycle*247" << false << watched;
        // While uploading, missingRows reports no row, whatever the counters hold.
        QTest::newRow("none while uploading") << "enter cycle" << true << 0;
    }
    void missingModules()
    {
        QFETCH(QString, script);
        QFETCH(bool, uploading);
        QFETCH(int, missing);
        Model model;
        run(model, script);
        QCOMPARE(model.missingRows(uploading), missing);
        if (uploading)
            return;
        // The connection diagram shows the IMU and the Geomast by the same counters.
        QCOMPARE(model.recentlySeen(2), (missing & Model::RowImu) == 0);
        QCOMPARE(model.recentlySeen(11), (missing & Model::RowGlonass) == 0);
    }

    // A module's firmware is checked at most once between two link-ups, and so is the main controller's version;
    // a link-up during an upload keeps what was asked and what waits for the login.
    void checksOncePerConnection_data()
    {
        QTest::addColumn<bool>("uploading");
        QTest::newRow("link-up") << false;
        QTest::newRow("link-up during an upload") << true;
    }
    void checksOncePerConnection()
    {
        QFETCH(bool, uploading);
        Model model;
        // takeFirmwareCheck answers true the first time for a row and false after that; the main
        // controller's row and the controller version check are taken separately.
        QVERIFY(model.takeFirmwareCheck(Model::RowImu));
        QVERIFY(!model.takeFirmwareCheck(Model::RowImu));
        QVERIFY(model.takeFirmwareCheck(Model::RowMc));
        QVERIFY(model.takeControllerVersionCheck());
        QVERIFY(!model.takeControllerVersionCheck());
        // While logged out, checksToSend sends nothing and keeps the LED and PMU rows as pending.
        QCOMPARE(model.checksToSend(Model::RowLed | Model::RowPmu, false), 0);
        // A link-up re-arms every check and drops the pending rows, unless an upload is running,
        // in which case nothing changes.
        model.linkCameUp(uploading);
        QCOMPARE(model.takeFirmwareCheck(Model::RowImu), !uploading);
        QCOMPARE(model.takeFirmwareCheck(Model::RowMc), !uploading);
        QCOMPARE(model.takeControllerVersionCheck(), !uploading);
        QCOMPARE(model.pendingChecks(), uploading ? int(Model::RowLed | Model::RowPmu) : 0);
    }

    // Checks asked for while logged out wait; the login sends each once, in the rows' order.
    void checksWaitForTheLogin()
    {
        Model model;
        QCOMPARE(model.checksToSend(Model::RowGlonass, false), 0);
        QCOMPARE(model.checksToSend(Model::RowLed | Model::RowImu, false), 0);
        // While logged in, the rows are returned at once and are not added to the pending ones, as
        // the pending set checked next shows.
        QCOMPARE(model.checksToSend(Model::RowPmu | Model::RowMc, true), int(Model::RowPmu | Model::RowMc));
        QCOMPARE(model.pendingChecks(), int(Model::RowGlonass | Model::RowLed | Model::RowImu));
        const auto login = [&model] {
            QList<int> sent;
            // kRowOrder fixes the order, here IMU, LED and Geomast; takePendingCheck clears each
            // row it answers true for, so a second login sends nothing.
            for (int bit : Model::kRowOrder) {
                if (model.takePendingCheck(bit))
                    sent << Model::moduleOfRow(bit);
            }
            return sent;
        };
        QCOMPARE(login(), (QList<int>{2, 4, 11}));
        QCOMPARE(login(), QList<int>{});
        QCOMPARE(model.pendingChecks(), 0);
    }

    void mustUpgrade_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<quint32>("firmware");
        QTest::addColumn<Model::MustUpgrade>("reason");
        // The IMU must upgrade with a third part of 10, or with a version of 0 from a module that
        // never answered, but not with a third part of 11.
        QTest::newRow("IMU x.x.11") << 2 << version(2, 1, 11) << Model::MustUpgrade::None;
        QTest::newRow("IMU x.x.10") << 2 << version(2, 1, 10) << Model::MustUpgrade::Imu;
        QTest::newRow("IMU never answered") << 2 << 0u << Model::MustUpgrade::Imu;
        // The Geomast gets a reason at a third part of 12 but not at 11, whatever the fourth part
        // is.
        QTest::newRow("Geomast x.x.11") << 11 << version(1, 0, 11, 7) << Model::MustUpgrade::None;
        QTest::newRow("Geomast x.x.12") << 11 << version(1, 0, 12) << Model::MustUpgrade::Geomast;
        // The main controller and the LED get no reason from this check.
        QTest::newRow("main controller not by this") << 1 << version(1, 0, 3) << Model::MustUpgrade::None;
        QTest::newRow("LED not by this") << 4 << version(1, 0, 0) << Model::MustUpgrade::None;
    }
    void mustUpgrade()
    {
        QFETCH(int, module);
        QFETCH(quint32, firmware);
        QFETCH(Model::MustUpgrade, reason);
        QCOMPARE(Model::mustUpgrade(module, firmware), reason);
    }

    void controllerMismatch()
    {
        QCOMPARE(Model::controllerMismatch(3), Model::MustUpgrade::ControllerTooOld);
        QCOMPARE(Model::controllerMismatch(-1), Model::MustUpgrade::ApplicationTooOld);
        QCOMPARE(Model::controllerMismatch(0), Model::MustUpgrade::None);
    }

    void receiverBand_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("band");
        // Variant 1 gives 2.4G and variant 2 gives 5.8G whatever the current band is; variants 0
        // and 3 keep the current value.
        QTest::newRow("1") << 1 << "" << QStringLiteral("2.4G");
        QTest::newRow("2 over 2.4G") << 2 << "2.4G" << QStringLiteral("5.8G");
        QTest::newRow("0 keeps empty") << 0 << "" << QStringLiteral("");
        QTest::newRow("3 keeps 5.8G") << 3 << "5.8G" << QStringLiteral("5.8G");
    }
    void receiverBand()
    {
        QFETCH(int, variant);
        QFETCH(QString, current);
        QFETCH(QString, band);
        QCOMPARE(Model::receiverBand(variant, current), band);
    }

    // The update button's text follows every valid result; the update dialog opens for a newer firmware of the main
    // controller or the LED (on the "Tools" page) and of the IMU or the Geomast (where the user is), unless it is
    // already open.
    void firmwareOffers_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<quint32>("installed");
        QTest::addColumn<quint32>("offered");
        QTest::addColumn<QString>("fileId");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("updaterVisible");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Model::OpenUpdater>("open");
        const quint32 v324 = version(3, 2, 4);
        const quint32 v512 = version(5, 12, 0);
        const auto No = Model::OpenUpdater::No;
        // An offer without a version, a file id or a size is invalid, and firmwareOffer returns
        // nothing for it.
        QTest::newRow("no version") << 1 << v324 << 0u << "f" << 9 << false << false << false << "" << No;
        QTest::newRow("no file") << 1 << v324 << v512 << "" << 9 << false << false << false << "" << No;
        QTest::newRow("no size") << 1 << v324 << v512 << "f" << 0 << false << false << false << "" << No;
        // The shown text is the offered version's first two parts: 3.2.4 shows "3.2" and 5.12.0
        // shows "5.12", even when the offer is equal to or older than the installed firmware.
        QTest::newRow("same") << 1 << v324 << v324 << "f" << 9 << false << true << false << "3.2" << No;
        QTest::newRow("older") << 4 << v512 << v324 << "f" << 9 << false << true << false << "3.2" << No;
        QTest::newRow("newer controller")
            << 1 << v324 << v512 << "f" << 9 << false << true << true << "5.12" << Model::OpenUpdater::OnToolsPage;
        QTest::newRow("newer LED") << 4 << v324 << v512 << "f" << 9 << false << true << true << "5.12"
                                   << Model::OpenUpdater::OnToolsPage;
        QTest::newRow("newer IMU") << 2 << v324 << v512 << "f" << 9 << false << true << true << "5.12"
                                   << Model::OpenUpdater::InPlace;
        QTest::newRow("newer Geomast, last byte only") << 11 << version(1, 0, 11, 1) << version(1, 0, 11, 2) << "f" << 9
                                                       << false << true << true << "1.0" << Model::OpenUpdater::InPlace;
        // A newer PMU offer is valid but opens no dialog, and an updater that is already visible
        // prevents any opening.
        QTest::newRow("newer PMU") << 7 << v324 << v512 << "f" << 9 << false << true << true << "5.12" << No;
        QTest::newRow("newer, updater open") << 1 << v324 << v512 << "f" << 9 << true << true << true << "5.12" << No;
    }
    void firmwareOffers()
    {
        QFETCH(int, module);
        QFETCH(quint32, installed);
        QFETCH(quint32, offered);
        QFETCH(QString, fileId);
        QFETCH(int, size);
        QFETCH(bool, updaterVisible);
        QFETCH(bool, valid);
        QFETCH(bool, newer);
        QFETCH(QString, shown);
        QFETCH(Model::OpenUpdater, open);
        FirmwareDataInfo info;
        info.moduleId = module;
        info.version = offered;
        info.fileId = fileId;
        info.size = size;
        const std::optional<Model::FirmwareOffer> offer = Model::firmwareOffer(info, installed, updaterVisible);
        QCOMPARE(offer.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(offer->newer, newer);
        QCOMPARE(offer->version, shown);
        QCOMPARE(offer->open, open);
    }

    // The first reason that holds refuses the upgrade.
    void upgradeRefusal_data()
    {
        QTest::addColumn<bool>("dialogOpen");
        QTest::addColumn<bool>("linkUp");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<Model::Refusal>("refusal");
        const QString url = "http://127.0.0.1/login";
        // Reasons are tried in the order dialog open, no link, no server, no login; an empty
        // "ssid" setting counts as logged out.
        QTest::newRow("all set") << false << true << url << "token" << Model::Refusal::None;
        QTest::newRow("dialog open, link down") << true << false << "" << QString() << Model::Refusal::DialogOpen;
        QTest::newRow("link down, no server") << false << false << "" << QString() << Model::Refusal::NoLink;
        QTest::newRow("no server, no login") << false << true << "" << QString() << Model::Refusal::NoServer;
        QTest::newRow("no login") << false << true << url << QString() << Model::Refusal::NoLogin;
    }
    void upgradeRefusal()
    {
        QFETCH(bool, dialogOpen);
        QFETCH(bool, linkUp);
        QFETCH(QString, server);
        QFETCH(QString, ssid);
        QFETCH(Model::Refusal, refusal);
        // value() yields an assignable entry of the app model, so these lines set the settings
        // that upgradeRefusal reads.
        qAppModel::instance()->value("login_server_url") = server;
        qAppModel::instance()->value("ssid") = ssid;
        QCOMPARE(Model::upgradeRefusal(dialogOpen, linkUp), refusal);
    }

    void theModuleDialogUpgradesOnlyItsModules()
    {
        for (int id = 0; id < 16; ++id) {
            // Of ids 0 to 15, only 1, 2, 4, 9 and 11 may be upgraded from the module dialog; a
            // failure message names the id.
            const bool may = id == 1 || id == 2 || id == 4 || id == 9 || id == 11;
            QVERIFY2(Model::dialogMayUpgrade(id) == may, qPrintable(QString::number(id)));
        }
    }
};

QTEST_GUILESS_MAIN(TestUpgradeModel)
#include "test_upgrade_model.moc"
