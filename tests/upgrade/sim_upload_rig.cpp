/*
 * Builds the program's firmware-upload path against a simulated controller and gives the tests
 * handles on both sides of it. The constructor fills the app model, loads the shipped parameter
 * table and starts the simulator with its device tree and image directory inside the temporary
 * directory. start then waits for the web client's server configuration, hangs the counter,
 * connector, command manager, upload engine, dialog and page on the one link as listeners, and
 * lets the device finder open the port. The destructor unwinds this, taking each listener off the
 * link before it is destroyed and clearing the globals that start set.
 */
#include "tests/upgrade/sim_upload_rig.h"

#include "core/app_model.h"
#include "core/protocol/table_text.h"
#include "link/connector.h"
#include "link/frame_codec.h"
#include "params/command_manager.h"
#include "params/connector_link_state.h"
#include "params/module_records.h"
#include "tests/kit/frame_builder.h"
#include "web/web_client/module_names.h"
#include "widgets/page_button.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

void SimUploadRig::LinkCounter::onEvent(DevEvent* event)
{
    // Counts every port the link opened, whatever frames follow.
    if (event->type == DevEventOpened)
        ++opened;
    if (event->type != DevEventFrame)
        return;
    // Frames that are no module record give a null record and are not counted.
    const auto record = params::moduleRecordIn(static_cast<const std::uint8_t*>(event->data));
    // The array holds 16 counters, so a record from module id 16 or above is dropped rather than
    // counted.
    if (record && record->moduleId() < records.size())
        ++records[record->moduleId()];
}

void SimUploadRig::Frame::runFirmwareUpdater(int moduleId)
{
    // The stub's own handling runs first; the dialog is only shown or run once start has set
    // updater.
    StubMainFrame::runFirmwareUpdater(moduleId);
    if (updater == nullptr)
        return;
    // The modal road blocks here until the dialog closes, so the test can only act on it through
    // the hook.
    if (whileModal) {
        // As the main window runs it; the hook runs inside the event loop of every module the dialog opens for.
        const QMetaObject::Connection opened = QObject::connect(updater, &qUpdater::signal_EnterPage, updater,
                                                                [this] { QTimer::singleShot(0, updater, whileModal); });
        // The single-shot with zero delay queues the hook, so it runs once the modal event loop is
        // spinning rather than inside enterPage.
        updater->runModal(moduleId);
        // Dropped at once, so a later call doesn't fire this run's hook a second time.
        QObject::disconnect(opened);
        return;
    }
    // The shown road returns at once, leaving the test to click the dialog's buttons.
    updater->setUpgradeDeviceId(moduleId);
    updater->enterPage();
    updater->show();
}

SimUploadRig::SimUploadRig()
{
    qAppModel* model = qAppModel::instance();
    model->value("series") = QStringLiteral("t6");
    model->value("language") = QStringLiteral("en_US");
    model->value("receiver_freq") = QStringLiteral("2.4G");
    model->value("ssid").clear();
    // Points the web client at the local web service for its server configuration.
    model->value("request_xml_url") = web.configUrl().toString();
    model->setAppState(qAppModel::Idle);

    testkit::useBuildSeed();
    QFile shipped(":/Config/cmdTable.txt");
    // Either failure leaves simulator null with the reason stored, which start then returns and
    // command reports as no simulator.
    if (table.loadConfig(":/Config/cmdTable.txt") == 0 || !shipped.open(QIODevice::ReadOnly)) {
        simulatorError = "no parameter table";
        return;
    }
    resources.loadResources();
    sim::SimulatorOptions options;
    // The simulator parses the same table text the program loaded, so both sides agree on the
    // parameters.
    options.table = parseTableText(shipped.readAll().toStdString());
    options.controller.pilot = false;
    // The tree sits in the temporary directory; start points the device finder at its sys and dev
    // folders.
    options.tree.root = dir.filePath("tree").toStdString();
    options.imageDir = dir.filePath("images").toStdString();
    auto made = std::make_unique<sim::Simulator>(std::move(options));
    std::string error;
    // On a failed init the made simulator is dropped, so a non-null simulator always passed init.
    if (!made->init(&error)) {
        simulatorError = QString::fromStdString(error);
        return;
    }
    simulator = std::move(made);
    simulator->start();
    // The boot loader enters at once: the waits are the program's, not the simulated bus's.
    command("loader-delay 0");
}

SimUploadRig::~SimUploadRig()
{
    // The finder stops first, so no port event reaches the link while its listeners are taken
    // down.
    if (finder)
        finder->stop();
    if (page) {
        // The page leaves before it is unhooked and destroyed.
        page->leavePage();
        link.removeListener(page.get());
    }
    page.reset();
    if (dialog)
        link.removeListener(dialog.get());
    dialog.reset();
    // Cleared so firmwareUpdaterVisible and runFirmwareUpdater stop reaching the destroyed dialog.
    frame.updater = nullptr;
    if (engine)
        link.removeListener(engine.get());
    engine.reset();
    link.close();
    link.removeListener(&counter);
    manager.reset();
    // The link state holds the connector, so the global is cleared before the connector goes.
    opu::setLinkState(nullptr);
    connector.reset();
    opu::setCurrentDevIo(nullptr);
    if (simulator)
        simulator->stop();
    client.reset();
    qAppModel* model = qAppModel::instance();
    // The app model is a single instance shared across tests, so its state and values are put back
    // for the next rig.
    model->setAppState(qAppModel::Idle);
    model->value("ssid").clear();
    model->value("receiver_freq").clear();
}

QString SimUploadRig::start()
{
    // Returns the constructor's error when the simulator never came up.
    if (!simulator)
        return simulatorError;
    client = std::make_unique<DataUploader>();
    // The spy is made before the request, so an answer that comes at once is not missed.
    QSignalSpy config(client.get(), &DataUploader::serverAddressStatus);
    client->requestServerConfig();
    // Waits up to kWaitMs, 15000 ms.
    if (!config.wait(kWaitMs))
        return "no server configuration";
    qAppModel::instance()->value("ssid") = QStringLiteral("token");

    opu::setCurrentDevIo(&link);
    link.addListener(&counter);
    connector = std::make_unique<qConnector>();
    link.addListener(connector.get());
    // Made after both the connector and the link, which it takes.
    linkState = std::make_unique<opu::ConnectorLinkState>(connector.get(), &link);
    opu::setLinkState(linkState.get());
    manager = std::make_unique<qCmdManager>();
    link.addListener(manager.get());
    engine = std::make_unique<opu::DevUpgrade>();
    link.addListener(engine.get());
    dialog = std::make_unique<qUpdater>();
    link.addListener(dialog.get());
    // From here on the frame's runFirmwareUpdater opens this dialog.
    frame.updater = dialog.get();
    page = std::make_unique<qUpgradePage>(nullptr, 0, 1, 26);
    link.addListener(page.get());

    const std::string tree = dir.filePath("tree").toStdString();
    // The finder reports ports it finds under the simulator's tree to the link, which opens them.
    finder = std::make_unique<DeviceFinder>(tree + "/sys", tree + "/dev");
    finder->setListener(&link);
    // The windows hear of the link queued, and the dialog closes when it comes up: the rig goes on once this
    // receiver, connected after them, has heard it, so a dialog opened next is not closed by that news.
    QObject receiver;
    bool heard = false;
    QObject::connect(connector.get(), &qConnector::connectionChanged, &receiver, [&heard](bool up) { heard |= up; });
    // As the main window does: a link that goes down outside an upload frees the navigator (the module's records
    // after the reconnect lock it again when they must).
    QObject::connect(connector.get(), &qConnector::connectionChanged, dialog.get(), [](bool up) {
        if (!up && qAppModel::instance()->appState() != qAppModel::Upgrading)
            navigationEnabled = true;
    });
    finder->start();
    // Spins the event loop until the receiver saw the link come up, or 15000 ms pass.
    if (!QTest::qWaitFor([&heard] { return heard; }, kWaitMs))
        return "the controller did not answer";
    // As the main window enters the page in front once the link is up: its sensor push needs the link.
    page->enterPage();
    // An empty string means the link came up.
    return {};
}

void SimUploadRig::offer(int moduleId, const QByteArray& image)
{
    websim::FirmwareOffer firmware;
    firmware.version = QStringLiteral("2.3.0.0");
    firmware.fileId = moduleSeriesName(moduleId) + QStringLiteral("_file");
    firmware.size = int(image.size());
    // The checksum is the image's MD5 as hex text.
    firmware.checksum = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex());
    web->setFirmwareOffer(moduleSeriesName(moduleId), firmware);
    web->setFirmwareImage(firmware.fileId, image);
}

bool SimUploadRig::downloaded()
{
    // Stops at the button wait on timeout, without asking the dialog's status.
    return QTest::qWaitFor([this] { return button("buttonUpgrade")->isEnabled(); }, kWaitMs) &&
           dialog->downloadStatus() == qUpdater::Downloaded;
}

bool SimUploadRig::openAndDownload(int moduleId)
{
    frame.runFirmwareUpdater(moduleId);
    return downloaded();
}

void SimUploadRig::clickUpgrade()
{
    // The answer is queued before the click, so the confirmation the click opens finds it.
    prompts.answer(QStringLiteral("Yes"));
    QTest::mouseClick(button("buttonUpgrade"), Qt::LeftButton);
}

QPushButton* SimUploadRig::button(const char* name) const
{
    // Looks the button up by object name; a wrong name gives null.
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

QString SimUploadRig::status() const
{
    QTextDocument text;
    // The label may hold HTML; the text document strips the markup, so "<b>Done</b>" reads as
    // "Done".
    text.setHtml(dialog->findChild<QLabel*>(QStringLiteral("label_Status"))->text());
    return text.toPlainText();
}

std::vector<sim::UploadRecord> SimUploadRig::records()
{
    std::vector<sim::UploadRecord> out;
    // The copy is taken inside the simulator's call and read only after call returns.
    simulator->call([&] { out = simulator->loader().records(); });
    return out;
}

bool SimUploadRig::inLoader(int moduleId)
{
    bool in = false;
    simulator->call([&] {
        // The id is cut to 8 bits; a module the controller doesn't know reads as not in the
        // loader.
        const sim::ModuleInfo* m = simulator->controller().modules().find(static_cast<std::uint8_t>(moduleId));
        in = m && m->inLoader;
    });
    return in;
}

bool SimUploadRig::linkConnected() const
{
    // Both must hold: an open port alone doesn't mean the controller answers.
    return link.isOpen() && connector->isConnected();
}

QByteArray syncWordImage()
{
    QByteArray image(4099, '\0');
    // Each byte is (i * 31 + 7) mod 256, so byte 1 is 38.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + 7) & 0xFF);
    for (const int at : {254, 1000, 4095}) // across a block boundary, inside one, and the short last block
        image.replace(at, 4, QByteArray::fromHex("55AA55AA"));
    return image;
}
