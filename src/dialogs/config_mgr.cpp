/*
 * Runs the export and import of configuration files through `opu::ConfigTransfer`. `showExport` or
 * `showImport` sets up the form for one mode, asks for a file via `on_BTN_BROWSER_clicked`, and
 * runs the dialog modally only when a file was chosen. On import, loading the file checks it and
 * fills the header fields; OK then starts an asynchronous import, whose progress and finish
 * signals drive the bar and the result box. On export, OK checks the description, the path and the
 * value completeness, then writes the file at once. The file chooser and style lookup are
 * process-wide hooks that can be replaced.
 */
#include "dialogs/config_mgr.h"

#include "core/app_model.h"
#include "core/global_cfg.h"
#include "core/prompt.h"
#include "core/settings_write.h"
#include "dialogs/file_dialog_columns.h"
#include "params/param_access.h"
#include "ui/app_style.h"
#include "ui/outside_text.h"
#include "ui/resource_slots.h"
#include "ui_config_mgr.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

constexpr int kMaxDescription = 512;
// A result box lists this many names or lines, then how many more there are.
constexpr int kListedAtMost = 10;
// Characters of a listed name or line shown before it is cut.
constexpr int kShownChars = 80;

// The suffix of the filter's first pattern ("Config(*.t6.cfg)" gives "t6.cfg"); empty for a pattern such as "*.*".
QString filterSuffix(const QString& filter)
{
    // Captures everything after the first "*." up to a space, ';' or ')'. A capture that still
    // holds '*', as "*.*" gives, is dropped because it is no default suffix.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^ ;)]+)"));
    const QString suffix = pattern.match(filter).captured(1);
    return suffix.contains(QLatin1Char('*')) ? QString() : suffix;
}

QString platformFileDialog(QWidget* parent, const QString& title, const QString& dir, const QString& filter, bool save)
{
    QFileDialog dialog(parent, title, dir, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name saved without the filter's suffix would be hidden from the filter when the file is opened again.
    if (save)
        dialog.setDefaultSuffix(filterSuffix(filter));
    dialog.setStyleSheet(fileDialogSheet());
    useProgramLocale(dialog);
    // A cancelled dialog yields an empty string, which callers treat as no choice.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

qConfigMgr::FileChooser& fileChooser()
{
    // Starts as the platform dialog. Every choice in this file goes through this one hook, so a
    // replacement also serves the Browse button.
    static qConfigMgr::FileChooser chooser = platformFileDialog;
    return chooser;
}

std::function<QString(int)>& styleLookup()
{
    // Empty until set, in which case the constructor leaves the group box and description styled
    // by the form.
    static std::function<QString(int)> lookup;
    return lookup;
}

// A name or line of the imported file as a box shows it: control characters as '?', long ones cut.
QString shownText(const QByteArray& bytes)
{
    // Each byte becomes one Latin-1 character, and only 81 are taken. A name of exactly 80 stays
    // whole, while 81 or more is cut to 80 followed by "...".
    QString text = QString::fromLatin1(bytes.left(kShownChars + 1));
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'?';
    }
    if (text.size() > kShownChars)
        text = text.left(kShownChars) + QStringLiteral("...");
    return text;
}

QString versionText(std::uint32_t packed)
{
    // The top byte is the major number and the next byte the minor; the low 16 bits are not shown.
    // For example, 0x01020304 gives "1.2".
    return QStringLiteral("%1.%2").arg(packed >> 24).arg((packed >> 16) & 0xFF);
}

} // namespace

void qConfigMgr::setFileChooser(FileChooser chooser)
{
    // An empty chooser restores the platform dialog, so the hook is never left without a target.
    fileChooser() = chooser ? std::move(chooser) : FileChooser(platformFileDialog);
}

QString qConfigMgr::chooseFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                               bool save)
{
    return fileChooser()(parent, title, dir, filter, save);
}

void qConfigMgr::setStyleLookup(std::function<QString(int)> lookup)
{
    styleLookup() = std::move(lookup);
}

qConfigMgr::qConfigMgr(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::qConfigMgr)
    , m_transfer(new opu::ConfigTransfer(this))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    // Without a style lookup, no sheet is applied here.
    if (styleLookup()) {
        ui->groupBox_2->setStyleSheet(styleLookup()(res::GroupBoxStyle));
        ui->textEdit_descript->setStyleSheet(styleLookup()(res::ScrollBarStyle));
    }
    // Progress and the end of an import come from the transfer object as signals. The import
    // started by OK is finished here rather than in `on_BTN_OK_clicked`.
    connect(m_transfer, &opu::ConfigTransfer::progressChanged, this, &qConfigMgr::setProgress);
    connect(m_transfer, &opu::ConfigTransfer::importFinished, this, &qConfigMgr::showImportResult);
}

qConfigMgr::~qConfigMgr()
{
    delete ui;
}

QString qConfigMgr::coloured(const QString& text, bool ok) const
{
    // The skin's green, and a red as light, on the dialog's dark background: both 5:1 and more.
    return (ok ? QStringLiteral("<font color=#37b26c>") : QStringLiteral("<font color=#ff7b72>")) + text +
           QStringLiteral("</font>");
}

void qConfigMgr::showExport(QString)
{
    ui->BTN_BROWSER->setEnabled(true);
    ui->BTN_OK->setEnabled(true);
    ui->lineEdit_author->setStyleSheet(
        QStringLiteral("QLineEdit {padding: 1px;border-style: solid;border: 1px solid gray;border-radius: 3px;}"));
    ui->label_fw_version->setText(opu::ConfigTransfer::controllerFirmwareText());
    ui->label_software_version->setText(versionText(GlobalCfg::instance()->version));
    ui->lineEdit_author->setEnabled(true);
    ui->lineEdit_author->setText(qAppModel::instance()->value("currentloginUser"));
    ui->BTN_OK->setText(tr("Export"));
    ui->groupBox_2->setTitle(tr("Export"));
    ui->textEdit_descript->setTextInteractionFlags(Qt::TextEditorInteraction);
    ui->textEdit_descript->setReadOnly(false);
    setProgress(0);
    // Export mode is set before browsing because `on_BTN_BROWSER_clicked` uses it to pick the save
    // dialog, its title and whether to load the file.
    m_exportMode = true;
    ui->label_status->clear();
    ui->textEdit_descript->clear();
    // A cancelled choice returns before `exec`, so the dialog is never shown.
    if (!on_BTN_BROWSER_clicked())
        return;
    ui->textEdit_descript->setFocus();
    ui->label_product->setText(coloured(GlobalCfg::instance()->series, true));
    ui->BTN_OK->setDefault(true);
    exec();
}

void qConfigMgr::showImport(QString)
{
    ui->BTN_BROWSER->setEnabled(true);
    ui->BTN_OK->setEnabled(true);
    // The file's author, shown as the other values are: the skin's text on the dialog's background, not the greyed
    // text of a disabled field on a light one.
    ui->lineEdit_author->setStyleSheet(QStringLiteral("QLineEdit, QLineEdit:disabled {padding: 0px; border: 0px solid "
                                                      "gray; background: transparent; color: #e6edf3;}"));
    ui->lineEdit_author->setEnabled(false);
    ui->lineEdit_path->clear();
    ui->label_fw_version->clear();
    ui->label_software_version->clear();
    ui->BTN_OK->setText(tr("Import"));
    ui->groupBox_2->setTitle(tr("Import"));
    ui->textEdit_descript->setTextInteractionFlags(Qt::NoTextInteraction);
    ui->textEdit_descript->clear();
    setProgress(0);
    // OK stays disabled until a file has loaded and passed its check.
    ui->BTN_OK->setEnabled(false);
    m_exportMode = false;
    ui->label_status->clear();
    if (!on_BTN_BROWSER_clicked())
        return;
    ui->BTN_OK->setDefault(true);
    exec();
}

bool qConfigMgr::on_BTN_BROWSER_clicked()
{
    const GlobalCfg* cfg = GlobalCfg::instance();
    // The last folder used is kept under "path/config" and is where the next dialog opens. It is
    // updated only when a file was chosen.
    QSettings settings(QStringLiteral("ZUD"), cfg->settingsApp);
    const QString startDir = settings.value(QStringLiteral("path/config")).toString();
    const QString filter = QStringLiteral("Config(*.") + cfg->series + QStringLiteral(".cfg)");
    const QString chosen = fileChooser()(this, m_exportMode ? tr("Select Save Location") : tr("Open File"), startDir,
                                         filter, m_exportMode);
    if (chosen.isEmpty())
        return false;
    settings.setValue(QStringLiteral("path/config"), QFileInfo(chosen).absolutePath());
    // Where the next choice starts; a settings file that cannot take it costs only that.
    writeSettingsOrSay(settings, "the configuration folder is not remembered");
    m_filePath = chosen;
    ui->lineEdit_path->setText(chosen);
    if (m_exportMode)
        return true;

    // A file that fails to load leaves OK disabled. The error is shown both in the status line and
    // in a box.
    if (!m_transfer->loadFile(m_filePath)) {
        showError(tr("File verify failed!"));
        ui->BTN_OK->setEnabled(false);
        prompt::show(prompt::Icon::Critical, parentWidget(), tr("Error"), tr("File verify failed!"));
        return false;
    }
    ui->BTN_OK->setEnabled(true);
    const configfile::Header& header = m_transfer->header();
    // Each header value is green when it matches this program and controller, and red otherwise.
    ui->label_product->setText(m_transfer->productMatches() ? coloured(cfg->series, true)
                                                            : coloured(tr("Error Product"), false));
    ui->label_software_version->setText(coloured(versionText(header.appVersion), m_transfer->appVersionMatches()));
    ui->label_fw_version->setText(coloured(versionText(header.firmwareVersion), m_transfer->firmwareMatches()));
    // The file may come from anyone: its description is shown bounded for layout (this program writes at most
    // kMaxDescription characters of it; the author's field holds at most 128).
    ui->textEdit_descript->setPlainText(outsidetext::boundForLayout(m_transfer->description()));
    ui->lineEdit_author->setText(m_transfer->author());
    ui->label_status->setText(coloured(tr("Config file load OK,press Import button to start..."), true));
    return true;
}

void qConfigMgr::on_BTN_OK_clicked()
{
    // The path is read back from the field, so OK acts on what the field holds.
    m_filePath = ui->lineEdit_path->text();
    if (m_exportMode) {
        // The checks run in order: more than 512 characters (513 or more) fails first, then an
        // empty path, then the completeness question.
        if (ui->textEdit_descript->toPlainText().size() > kMaxDescription) {
            showError(tr("Description text too long!!!"));
            return;
        }
        if (m_filePath.isEmpty()) {
            showError(tr("Please set save location first!!!"));
            ui->BTN_BROWSER->setDefault(true);
            return;
        }
        if (!confirmExport())
            return;
        if (m_transfer->exportFile(m_filePath, ui->lineEdit_author->text(), ui->textEdit_descript->toPlainText())) {
            // Accept closes the dialog only after a successful write; on failure it stays open for
            // another try.
            accept();
        } else {
            showError(tr("File save failed!"));
            prompt::show(prompt::Icon::Critical, parentWidget(), tr("Error"), tr("File save failed!"));
        }
        return;
    }
    ui->label_status->setText(coloured(tr("Processing,please wait..."), true));
    // Both buttons stay disabled while the import runs; `showImportResult` then closes the dialog.
    m_transfer->startImport();
    ui->BTN_BROWSER->setEnabled(false);
    ui->BTN_OK->setEnabled(false);
}

bool qConfigMgr::confirmExport()
{
    const opu::ConfigTransfer::Completeness completeness = m_transfer->exportCompleteness();
    QString question;
    // Export goes ahead without asking only when the controller is connected and no value is
    // missing.
    if (!completeness.connected) {
        question = tr("The controller is not connected: the file would hold the values last read from it, which may "
                      "be out of date.\nExport anyway?");
    } else {
        if (completeness.missing == 0)
            return true;
        question = tr("%1 of the %2 parameters to export have not been read from the controller since it was "
                      "connected: the file would lack them or hold older values.\nExport anyway?")
                       .arg(completeness.missing)
                       .arg(completeness.total);
    }
    // Cancel is the default: an incomplete backup is written only when asked for.
    const int chosen = prompt::show(prompt::Icon::Question, parentWidget(), tr("Export"), question,
                                    {tr("Export"), tr("Cancel")}, 1, 1);
    // Index 0 is the "Export" choice; any other answer cancels.
    return chosen == 0;
}

void qConfigMgr::onWriteAcknowledged(int index, const QByteArray& value)
{
    m_transfer->onWriteAcknowledged(index, value);
}

void qConfigMgr::onImportFinished()
{
    m_transfer->finishImport();
}

QString qConfigMgr::listed(const QStringList& items) const
{
    QString text;
    // Each item starts on a new line, so a non-empty result begins with a newline. For example, 13
    // items give 10 lines followed by "... and 3 more", and an empty list gives an empty string.
    for (qsizetype i = 0; i < items.size() && i < kListedAtMost; ++i)
        text += QStringLiteral("\n") + items[i];
    if (items.size() > kListedAtMost)
        text += QStringLiteral("\n") + tr("... and %1 more").arg(items.size() - kListedAtMost);
    return text;
}

QString qConfigMgr::unknownNamesText() const
{
    QStringList names;
    for (const std::string& name : m_transfer->unknownNames())
        names << shownText(QByteArray::fromStdString(name));
    // Returns an empty string when there are no unknown names, so every result box can append it
    // unconditionally.
    if (names.isEmpty())
        return QString();
    return QStringLiteral("\n") + tr("Skipped, not known to this controller (%1):").arg(names.size()) + listed(names);
}

void qConfigMgr::showImportResult()
{
    ui->label_status->clear();
    // Setting 100 hides the bar. Every outcome shows one box, then the dialog is accepted and
    // closes.
    setProgress(100);
    switch (m_transfer->outcome()) {
    case opu::ConfigTransfer::Outcome::NothingToImport:
        prompt::show(prompt::Icon::Warning, parentWidget(), tr("finished"),
                     tr("The file holds no values: nothing was imported!"));
        break;
    case opu::ConfigTransfer::Outcome::Refused: {
        QStringList lines;
        // Each invalid value is listed with its line number in the file and its text bounded as in
        // `shownText`.
        for (const opu::ConfigTransfer::Line& line : m_transfer->invalidLines())
            lines << tr("line %1: %2").arg(line.number).arg(shownText(line.text));
        const QString text = tr("Nothing was imported: %1 values in the file are invalid (not a number of the "
                                "parameter's type, or outside its range):")
                                 .arg(lines.size()) +
                             listed(lines) + unknownNamesText();
        prompt::show(prompt::Icon::Warning, parentWidget(), tr("finished"), text);
        break;
    }
    case opu::ConfigTransfer::Outcome::SomeFailed: {
        QString text = tr("Data import is complete,but there are some data failed to import!");
        // Writes the controller never acknowledged (the link dropped, or it stopped answering), first written first.
        if (const std::vector<std::uint16_t>& unwritten = m_transfer->pendingIndexes(); !unwritten.empty())
            text += QStringLiteral("\n") +
                    tr("Not written: %1 values, the first: %2")
                        .arg(unwritten.size())
                        .arg(shownText(QByteArray::fromStdString(params::Param::atIndex(unwritten.front()).name())));
        // Only a non-zero count of values changed by the controller gets a line.
        if (const int changed = m_transfer->changedCount(); changed != 0)
            text += QStringLiteral("\n") + tr("Changed by the controller: %1").arg(changed);
        text += unknownNamesText();
        prompt::show(prompt::Icon::Warning, parentWidget(), tr("finished"), text);
        break;
    }
    case opu::ConfigTransfer::Outcome::AllImported:
        prompt::show(prompt::Icon::Information, parentWidget(), tr("finished"), tr("All data successfully imported!"));
        break;
    }
    accept();
}

void qConfigMgr::setProgress(int value)
{
    ui->progressBar->setValue(value);
    // The bar shows only while the import is in progress: 0 and 100 hide it, and 50 shows it.
    ui->progressBar->setVisible(value != 0 && value != 100);
}

void qConfigMgr::showError(const QString& text)
{
    ui->label_status->setText(coloured(text, false));
}
