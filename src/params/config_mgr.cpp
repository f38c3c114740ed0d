/*
 * A frameless dialog that exports cached parameter values to a configuration file or imports one
 * into the controller; showExport or showImport picks the mode through m_exportMode. Both first
 * ask for a path. Export checks for stale values, builds the payload text, compresses it, digests
 * it and writes the file. Import reads and verifies the file as soon as it is chosen and keeps the
 * inflated text in m_payload; on OK it queues a write for every line. Acknowledgements from the
 * command manager are gathered per name until a single-shot timer ends the import and shows the
 * report.
 */
#include "params/config_mgr.h"

#include "core/app_model.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/config_file.h"
#include "link/console_log.h"
#include "params/console_out.h"
#include "core/global_cfg.h"
#include "params/link_state.h"
#include "params/md5.h"
#include "core/prompt.h"
#include "params/value_cache.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// Limits in characters: the description is checked on OK, and the line edit caps the author.
constexpr int kMaxDescription = 512;
constexpr int kMaxAuthor = 128;
// How long an import waits for acknowledgements before it reports; acknowledgements that come
// later are ignored.
constexpr int kImportWaitMs = 1000;

QString platformFileDialog(QWidget* parent, const QString& title, const QString& dir, const QString& filter, bool save)
{
    return save ? QFileDialog::getSaveFileName(parent, title, dir, filter)
                : QFileDialog::getOpenFileName(parent, title, dir, filter);
}

// A function-local static that starts as the platform dialog. setFileChooser swaps it, and passing
// an empty chooser restores the default.
qConfigMgr::FileChooser& fileChooser()
{
    static qConfigMgr::FileChooser chooser = platformFileDialog;
    return chooser;
}

// Empty until setStyleLookup is called; the constructor asks it for style sheets only when it is
// set.
std::function<QString(int)>& styleLookup()
{
    static std::function<QString(int)> lookup;
    return lookup;
}

// The top byte is the major number and the next byte the minor; the low 16 bits are not shown, so
// 0x01020000 reads "1.2".
QString versionText(std::uint32_t packed)
{
    return QStringLiteral("%1.%2").arg(packed >> 24).arg((packed >> 16) & 0xFF);
}

// The value bytes a write frame carries for the item: the table's size, zero-filled behind the value.
QByteArray recordBytes(const WriteItem& item, int type, int size)
{
    // Raw items give their raw bytes and other items the start of their value buffer; either is
    // cut or zero-padded to the table's size. For a 2-byte row only the first two buffer bytes
    // remain. onWriteAcknowledged compares these bytes with the acknowledged value.
    QByteArray bytes = type == rawBytes
                           ? QByteArray(reinterpret_cast<const char*>(item.raw.data()), qsizetype(item.raw.size()))
                           : QByteArray(reinterpret_cast<const char*>(item.value), qsizetype(sizeof item.value));
    bytes.truncate(size);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

QLabel* captionLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("padding-left:7px;"));
    return label;
}

} // namespace

void qConfigMgr::setFileChooser(FileChooser chooser)
{
    fileChooser() = chooser ? std::move(chooser) : FileChooser(platformFileDialog);
}

void qConfigMgr::setStyleLookup(std::function<QString(int)> lookup)
{
    styleLookup() = std::move(lookup);
}

qConfigMgr::qConfigMgr(QWidget* parent)
    : QDialog(parent)
    , m_importTimer(new QTimer(this))
{
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/res/dlg_bg.png);} QLineEdit {padding: 1px;"
                                 "border-style: solid;border: 1px solid gray;border-radius: 3px;}"));
    // Without a lookup, the group box and the description keep the dialog's own style sheet.
    if (styleLookup()) {
        m_groupBox2->setStyleSheet(styleLookup()(179));
        m_description->setStyleSheet(styleLookup()(101));
    }
    // startImport restarts the timer for each import, and its timeout ends that import.
    m_importTimer->setSingleShot(true);
    connect(m_importTimer, &QTimer::timeout, this, &qConfigMgr::onImportFinished);
    // Without a command manager no acknowledgement arrives, so every value the import parses stays
    // pending and the report is a warning.
    if (qCmdManager* manager = qCmdManager::instance())
        connect(manager, &qCmdManager::writeAcknowledged, this, &qConfigMgr::onWriteAcknowledged);
}

void qConfigMgr::buildForm()
{
    resize(528, 471);
    setWindowTitle(tr("qConfigMgr"));
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    m_widget->setGeometry(0, 0, 501, 431);
    auto* outer = new QGridLayout(m_widget);
    outer->setObjectName(QStringLiteral("gridLayout_4"));
    outer->setSpacing(6);
    outer->setContentsMargins(21, 21, 21, 21);

    m_groupBox2 = new QGroupBox(tr("Export"), m_widget);
    m_groupBox2->setObjectName(QStringLiteral("groupBox_2"));
    auto* grid = new QGridLayout(m_groupBox2);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(captionLabel("label", tr("Author:"), m_groupBox2), 0, 0);
    m_author = new QLineEdit(m_groupBox2);
    m_author->setObjectName(QStringLiteral("lineEdit_author"));
    m_author->setMaxLength(kMaxAuthor);
    grid->addWidget(m_author, 0, 1, 1, 2);
    QLabel* productCaption = captionLabel("label_5", tr("Product:"), m_groupBox2);
    grid->addWidget(productCaption, 1, 0);
    m_product = new QLabel(QStringLiteral("--"), m_groupBox2);
    m_product->setObjectName(QStringLiteral("label_product"));
    grid->addWidget(m_product, 1, 1);
    QLabel* fwCaption = captionLabel("label_2", tr("Firmware:"), m_groupBox2);
    grid->addWidget(fwCaption, 2, 0);
    m_fwVersion = new QLabel(QStringLiteral("--"), m_groupBox2);
    m_fwVersion->setObjectName(QStringLiteral("label_fw_version"));
    grid->addWidget(m_fwVersion, 2, 1);
    QLabel* swCaption = captionLabel("label_3", tr("Software:"), m_groupBox2);
    grid->addWidget(swCaption, 3, 0);
    m_softwareVersion = new QLabel(QStringLiteral("--"), m_groupBox2);
    m_softwareVersion->setObjectName(QStringLiteral("label_software_version"));
    grid->addWidget(m_softwareVersion, 3, 1);
    for (QLabel* label : {productCaption, fwCaption, swCaption})
        label->setMinimumHeight(20);
    grid->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);

    auto* descriptionBox = new QGroupBox(tr("Description"), m_groupBox2);
    descriptionBox->setObjectName(QStringLiteral("groupBox"));
    auto* descriptionGrid = new QGridLayout(descriptionBox);
    descriptionGrid->setObjectName(QStringLiteral("gridLayout_2"));
    m_description = new QPlainTextEdit(descriptionBox);
    m_description->setObjectName(QStringLiteral("textEdit_descript"));
    m_description->setContextMenuPolicy(Qt::NoContextMenu);
    m_description->setFrameShape(QFrame::StyledPanel);
    m_description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_description->setUndoRedoEnabled(false);
    descriptionGrid->addWidget(m_description, 0, 0);
    grid->addWidget(descriptionBox, 5, 0, 1, 3);

    grid->addWidget(captionLabel("label_4", tr("File Location:"), m_groupBox2), 6, 0);
    m_path = new QLineEdit(m_groupBox2);
    m_path->setObjectName(QStringLiteral("lineEdit_path"));
    grid->addWidget(m_path, 6, 1);
    m_browse = new QPushButton(tr("Browser"), m_groupBox2);
    m_browse->setObjectName(QStringLiteral("BTN_BROWSER"));
    grid->addWidget(m_browse, 6, 2);
    outer->addWidget(m_groupBox2, 0, 0, 1, 4);

    auto* statusGrid = new QGridLayout;
    statusGrid->setObjectName(QStringLiteral("gridLayout_3"));
    statusGrid->setHorizontalSpacing(6);
    statusGrid->setVerticalSpacing(2);
    statusGrid->setContentsMargins(16, 0, 16, 0);
    m_progress = new QProgressBar(m_widget);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setMaximumHeight(6);
    m_progress->setTextVisible(false);
    m_progress->setAlignment(Qt::AlignCenter);
    statusGrid->addWidget(m_progress, 0, 0);
    m_status = new QLabel(QStringLiteral("--"), m_widget);
    m_status->setObjectName(QStringLiteral("label_status"));
    m_status->setMinimumHeight(16);
    statusGrid->addWidget(m_status, 1, 0);
    outer->addLayout(statusGrid, 1, 0, 1, 4);

    outer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    m_ok = new QPushButton(tr("Export"), m_widget);
    m_ok->setObjectName(QStringLiteral("BTN_OK"));
    outer->addWidget(m_ok, 2, 1);
    m_cancel = new QPushButton(tr("Cancel"), m_widget);
    m_cancel->setObjectName(QStringLiteral("BTN_CANCEL"));
    outer->addWidget(m_cancel, 2, 2);
    outer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 3);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connects on_BTN_BROWSER_clicked and on_BTN_OK_clicked through the object names BTN_BROWSER
    // and BTN_OK, so renaming those buttons disconnects them without any error.
    QMetaObject::connectSlotsByName(this);
}

// Wraps the text in an HTML font tag, green when ok and red otherwise.
QString qConfigMgr::coloured(const QString& text, bool ok) const
{
    return (ok ? QStringLiteral("<font color=green>") : QStringLiteral("<font color=red>")) + text +
           QStringLiteral("</font>");
}

// m_exportMode must be set before on_BTN_BROWSER_clicked, which picks the save dialog from it. If
// no path is chosen, the dialog is never shown.
void qConfigMgr::showExport(QString)
{
    m_browse->setEnabled(true);
    m_ok->setEnabled(true);
    m_author->setStyleSheet(
        QStringLiteral("QLineEdit {padding: 1px;border-style: solid;border: 1px solid gray;border-radius: 3px;}"));
    m_fwVersion->setText(opu::GlobalDataCache::instance()->firmwareVersionText(1));
    m_softwareVersion->setText(versionText(GlobalCfg::instance()->version));
    m_author->setEnabled(true);
    // The author field starts with the logged-in user's name and stays editable.
    m_author->setText(qAppModel::instance()->value("currentloginUser"));
    m_ok->setText(tr("Export"));
    m_groupBox2->setTitle(tr("Export"));
    m_description->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_description->setReadOnly(false);
    setProgress(0);
    m_exportMode = true;
    m_status->clear();
    m_description->clear();
    if (!on_BTN_BROWSER_clicked())
        return;
    m_description->setFocus();
    m_product->setText(coloured(GlobalCfg::instance()->series, true));
    m_ok->setDefault(true);
    exec();
}

// OK stays disabled until on_BTN_BROWSER_clicked has read and verified a file. Cancelling the file
// dialog leaves this dialog unshown.
void qConfigMgr::showImport(QString)
{
    m_browse->setEnabled(true);
    m_ok->setEnabled(true);
    m_author->setStyleSheet(QStringLiteral("QLineEdit {padding: 0px;border: 0px solid gray;}"));
    m_author->setEnabled(false);
    m_path->clear();
    m_fwVersion->clear();
    m_softwareVersion->clear();
    m_ok->setText(tr("Import"));
    m_groupBox2->setTitle(tr("Import"));
    m_description->setTextInteractionFlags(Qt::NoTextInteraction);
    m_description->clear();
    setProgress(0);
    m_ok->setEnabled(false);
    m_exportMode = false;
    m_status->clear();
    if (!on_BTN_BROWSER_clicked())
        return;
    m_ok->setDefault(true);
    exec();
}

// Stores the folder of the chosen file under path/config so the next file dialog opens there. In
// export mode, taking the path is all it does. In import mode it reads the file at once and fills
// the fields, so a bad file is reported before OK is pressed.
bool qConfigMgr::on_BTN_BROWSER_clicked()
{
    const GlobalCfg* cfg = GlobalCfg::instance();
    QSettings settings(QStringLiteral("ZUD"), cfg->settingsApp);
    const QString startDir = settings.value(QStringLiteral("path/config")).toString();
    const QString filter = QStringLiteral("Config(*.") + cfg->series + QStringLiteral(".cfg)");
    const QString chosen = fileChooser()(this, m_exportMode ? tr("Select Save Location") : tr("Open File"), startDir,
                                         filter, m_exportMode);
    if (chosen.isEmpty())
        return false;
    settings.setValue(QStringLiteral("path/config"), QFileInfo(chosen).absolutePath());
    m_filePath = chosen;
    m_path->setText(chosen);
    if (m_exportMode)
        return true;

    configfile::Contents contents;
    // read has already compared the digest; verifyPayload runs the same check again on m_payload.
    bool ok = configfile::read(m_filePath, contents);
    if (ok) {
        m_payload = contents.payload;
        ok = verifyPayload(contents.header.digest);
    }
    if (ok) {
        // A payload that does not inflate is as useless as one that fails its digest.
        const bool emptyBlock = m_payload == QByteArray(4, '\0');
        // From here on m_payload holds the payload text, not the stored block. Only four zero
        // bytes, the block compressBlock makes for an empty payload, may legitimately inflate to
        // nothing; the import then reports that the file holds no values.
        compressPayload(false);
        ok = emptyBlock || !m_payload.isEmpty();
    }
    if (!ok) {
        m_payload.clear();
        showError(tr("File verify failed!"));
        m_ok->setEnabled(false);
        prompt::show(prompt::Icon::Critical, parentWidget(), tr("Error"), tr("File verify failed!"));
        return false;
    }
    m_ok->setEnabled(true);
    const configfile::Header& header = contents.header;
    // A product or version mismatch is only shown in red; the import is still allowed.
    const bool sameProduct = header.productId == static_cast<std::uint32_t>(cfg->productId);
    m_product->setText(sameProduct ? coloured(cfg->series, true) : coloured(tr("Error Product"), false));
    m_softwareVersion->setText(coloured(versionText(header.appVersion), header.appVersion == cfg->version));
    m_fwVersion->setText(coloured(versionText(header.firmwareVersion),
                                  header.firmwareVersion == opu::GlobalDataCache::instance()->firmwareVersion(1)));
    m_authorText = contents.author;
    m_descriptionText = contents.description;
    m_description->setPlainText(m_descriptionText);
    m_author->setText(m_authorText);
    m_status->setText(coloured(tr("Config file load OK,press Import button to start..."), true));
    return true;
}

void qConfigMgr::on_BTN_OK_clicked()
{
    // The path is taken from the line edit, so a path typed by hand works as well as one chosen by
    // browsing.
    m_filePath = m_path->text();
    if (m_exportMode) {
        if (m_description->toPlainText().size() > kMaxDescription) {
            showError(tr("Description text too long!!!"));
            return;
        }
        if (m_filePath.isEmpty()) {
            showError(tr("Please set save location first!!!"));
            m_browse->setDefault(true);
            return;
        }
        if (!confirmExport())
            return;
        if (saveConfigFile()) {
            accept();
        } else {
            showError(tr("File save failed!"));
            prompt::show(prompt::Icon::Critical, parentWidget(), tr("Error"), tr("File save failed!"));
        }
        return;
    }
    // Browse and OK stay disabled from here on; onImportFinished closes the dialog.
    startImport();
    m_browse->setEnabled(false);
    m_ok->setEnabled(false);
}

bool qConfigMgr::confirmExport()
{
    QString question;
    // Offline, every export asks for confirmation. Online, it asks only when some exported
    // parameter has no fresh value in the cache.
    if (!opu::linkState()->isConnected()) {
        question = tr("The controller is not connected: the file would hold the values last read from it, which may "
                      "be out of date.\nExport anyway?");
    } else {
        const std::vector<std::string> names = configfile::exportedNames();
        const opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
        const auto missing = std::count_if(names.begin(), names.end(), [cache](const std::string& name) {
            return !cache->hasFreshValue(name);
        });
        if (missing == 0)
            return true;
        question = tr("%1 of the %2 parameters to export have not been read from the controller since it was "
                      "connected: the file would lack them or hold older values.\nExport anyway?")
                       .arg(missing)
                       .arg(names.size());
    }
    // Cancel is the default: an incomplete backup is written only when asked for.
    const int chosen = prompt::show(prompt::Icon::Question, parentWidget(), tr("Export"), question,
                                    {tr("Export"), tr("Cancel")}, 1, 1);
    // Only the Export button, at index 0, confirms.
    return chosen == 0;
}

// Returns the line count that saveConfigFile logs; afterwards m_payload holds the uncompressed
// text.
int qConfigMgr::buildPayload()
{
    int lines = 0;
    m_payload = configfile::buildPayload(opu::GlobalDataCache::instance()->values(), &lines);
    return lines;
}

void qConfigMgr::compressPayload(bool compress)
{
    // Replaces m_payload in place; a failed inflate leaves it empty.
    m_payload = compress ? configfile::compressBlock(m_payload) : configfile::uncompressBlock(m_payload);
}

// Must run on the compressed payload, because that is what the digest covers.
bool qConfigMgr::verifyPayload(const std::uint8_t digest[16])
{
    MD5 md5(m_payload.constData(), static_cast<std::size_t>(m_payload.size()));
    return std::memcmp(md5.digest(), digest, 16) == 0;
}

bool qConfigMgr::saveConfigFile()
{
    // The field texts are taken at OK, so the file matches what the dialog showed then.
    m_descriptionText = m_description->toPlainText();
    m_authorText = m_author->text();
    // 1 rather than 0, so that setProgress makes the bar visible.
    setProgress(1);
    consoleOut("Export data count = %d \n", buildPayload());
    const GlobalCfg* cfg = GlobalCfg::instance();
    configfile::Header header;
    header.productId = static_cast<std::uint32_t>(cfg->productId);
    header.appVersion = cfg->version;
    header.firmwareVersion = opu::GlobalDataCache::instance()->firmwareVersion(1);
    // Compression has to come before the digest and length, because read checks both against the
    // stored, compressed bytes.
    compressPayload(true);
    MD5 md5(m_payload.constData(), static_cast<std::size_t>(m_payload.size()));
    std::memcpy(header.digest, md5.digest(), sizeof header.digest);
    header.payloadLength = static_cast<std::uint32_t>(m_payload.size());
    setProgress(50);
    QString error;
    // The error text is dropped; on_BTN_OK_clicked reports a general save failure instead.
    if (!configfile::write(m_filePath, header, m_payload, m_authorText, m_descriptionText, &error)) {
        setProgress(0);
        return false;
    }
    setProgress(100);
    return true;
}

void qConfigMgr::startImport()
{
    // Every per-import field is reset so that results from an earlier import do not reach this
    // report.
    m_importing = true;
    m_pendingIndexes.clear();
    m_importResults.clear();
    m_written.clear();
    m_unknownCount = 0;
    m_invalidCount = 0;
    m_valueLines = 0;
    m_status->setText(coloured(tr("Processing,please wait..."), true));

    opu::QCommandTable* table = opu::QCommandTable::instance();
    qCmdManager* manager = qCmdManager::instance();
    std::vector<WriteItem> items;
    // Exported text ends with a newline, so the last piece is empty; it is skipped like any other
    // line that lacks exactly one comma.
    const QList<QByteArray> pieces = m_payload.split('\n');
    const int count = static_cast<int>(pieces.size());
    for (int i = 0; i < count; ++i) {
        const QList<QByteArray> fields = pieces[i].split(',');
        // Only lines with exactly two fields count as value lines; a line whose value holds a
        // comma is skipped and left out of the report.
        if (fields.size() == 2) {
            ++m_valueLines;
            const std::string name = fields[0].toStdString();
            // An unknown name, or any name when there is no table, is recorded as not existing and
            // nothing is written for it.
            const std::uint16_t index = table ? table->indexOf(name) : opu::QCommandTable::kInvalidIndex;
            if (index == opu::QCommandTable::kInvalidIndex) {
                ++m_unknownCount;
                m_importResults[name] = Error_Not_Exist;
            } else {
                WriteItem item;
                item.index = index;
                if (!configfile::parseValue(fields[1].toStdString(), table->typeOf(name), table->sizeOf(name), item)) {
                    ++m_invalidCount;
                    m_importResults[name] = Error_Invalid_Value;
                } else {
                    // Every parsed value starts as not responding and keeps that result unless an
                    // acknowledgement arrives within the wait.
                    m_importResults[name] = Error_Not_Responding;
                    // A name written twice keeps a single pending entry, and m_written keeps the
                    // later value, which is the one the acknowledgement is compared with.
                    if (m_written.count(index) == 0)
                        m_pendingIndexes.push_back(index);
                    m_written[index] = recordBytes(item, table->typeOf(name), table->sizeOf(name));
                    if (!item.raw.empty()) {
                        // Raw values go out at once, one frame each.
                        const std::uint8_t* bytes = item.raw.data();
                        if (manager)
                            manager->writeCmd(index, &bytes);
                    } else {
                        // Non-raw values are gathered here and handed to the manager in a single
                        // writeCmds call after the loop.
                        items.push_back(std::move(item));
                    }
                }
            }
        }
        // count is at least 1, because split always returns one piece. With four pieces the bar
        // steps through 0, 25, 50 and 75, and onImportFinished sets it to 100.
        setProgress(i * 100 / count);
    }
    if (!items.empty() && manager)
        manager->writeCmds(items);
    // The wait starts once every write is queued, and it does not end early when all
    // acknowledgements are in.
    m_importTimer->start(kImportWaitMs);
}

void qConfigMgr::onWriteAcknowledged(int index, const QByteArray& value)
{
    const auto written = m_written.find(static_cast<std::uint16_t>(index));
    // Acknowledgements outside an import, or for indexes this import did not write, are ignored.
    if (!m_importing || written == m_written.end())
        return;
    m_pendingIndexes.erase(std::remove(m_pendingIndexes.begin(), m_pendingIndexes.end(), index),
                           m_pendingIndexes.end());
    opu::QCommandTable* table = opu::QCommandTable::instance();
    // The result is filed under the table's name for the index; with no table it goes under an
    // empty name.
    const std::string name = table ? table->nameOf(static_cast<unsigned short>(index)) : std::string();
    // A name written twice in one frame is acknowledged twice; the later record carries the value that counts.
    const bool kept = value == written->second;
    m_importResults[name] = kept ? Success : Error_Value_Changed;
    if (!kept)
        debugPrint(2, "Config", "import: the controller changed the value of %s", name.c_str());
}

void qConfigMgr::onImportFinished()
{
    m_importing = false;
    m_status->clear();
    setProgress(100);
    const auto changed = std::count_if(m_importResults.begin(), m_importResults.end(),
                                       [](const auto& result) { return result.second == Error_Value_Changed; });
    if (m_valueLines == 0) {
        prompt::show(prompt::Icon::Warning, parentWidget(), tr("finished"),
                     tr("The file holds no values: nothing was imported!"));
    } else if (!m_pendingIndexes.empty() || m_unknownCount != 0 || m_invalidCount != 0 || changed != 0) {
        // Reached when an index was never acknowledged, a line was unknown or unparsable, or the
        // controller changed a value.
        QString text = tr("Data import is complete,but there are some data failed to import!");
        if (changed != 0)
            text += QStringLiteral("\n") + tr("Changed by the controller: %1").arg(changed);
        prompt::show(prompt::Icon::Warning, parentWidget(), tr("finished"), text);
    } else {
        prompt::show(prompt::Icon::Information, parentWidget(), tr("finished"), tr("All data successfully imported!"));
    }
    // The dialog closes whatever the outcome, which ends the exec call in showImport.
    accept();
}

void qConfigMgr::setProgress(int value)
{
    m_progress->setValue(value);
    // The bar shows only while work is under way and is hidden at 0 and at 100.
    m_progress->setVisible(value != 0 && value != 100);
}

void qConfigMgr::showError(const QString& text)
{
    m_status->setText(coloured(text, false));
}
