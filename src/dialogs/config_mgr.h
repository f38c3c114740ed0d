#pragma once

#include "params/config_transfer.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Ui {
class qConfigMgr;
} // namespace Ui

// The configuration-file dialog: exports every cached parameter marked for configuration files into a file, or reads
// one back, verifies its digest and writes its values to the controller, then reports which were echoed. The file
// work and the import's bookkeeping are the transfer's; the dialog asks, shows and reports.
class qConfigMgr : public QDialog
{
    Q_OBJECT
public:
    using ImportResult = opu::ConfigTransfer::ImportResult;
    using enum opu::ConfigTransfer::ImportResult;

    // Asks for a file: (parent, title, start folder, filter, save) -> the chosen path, empty when none. Tests replace
    // it; the default (and an empty chooser) runs the platform's file dialog.
    using FileChooser = std::function<QString(QWidget* parent, const QString& title, const QString& dir,
                                              const QString& filter, bool save)>;
    static void setFileChooser(FileChooser chooser);
    // Asks through the chooser; the other windows that pick files use it too.
    static QString chooseFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                              bool save);
    // The style sheets of the shared resource slots (179 group box, 101 scroll bar), bound by the application shell;
    // unbound, the dialog keeps Qt's look.
    static void setStyleLookup(std::function<QString(int slot)> lookup);

    explicit qConfigMgr(QWidget* parent = nullptr);
    ~qConfigMgr() override;

    // The two entries: ask for a file, then run the dialog modally. The argument is not used.
    void showExport(QString = QString());
    void showImport(QString = QString());

    bool isImporting() const { return m_transfer->isImporting(); }
    const std::map<std::string, ImportResult>& importResults() const { return m_transfer->importResults(); }
    // Indexes written by the running import and not acknowledged yet, in write order; a name that occurs twice is
    // awaited once, with the value of its later line (which supersedes the earlier write on the wire).
    const std::vector<std::uint16_t>& pendingIndexes() const { return m_transfer->pendingIndexes(); }
    int unknownCount() const { return m_transfer->unknownCount(); }
    int invalidCount() const { return m_transfer->invalidCount(); }
    const std::vector<opu::ConfigTransfer::Line>& invalidLines() const { return m_transfer->invalidLines(); }

public slots:
    void on_BTN_OK_clicked();
    bool on_BTN_BROWSER_clicked();
    // A write acknowledgement (value is what the controller kept for index), handed to the transfer; the transfer
    // hears the command manager's by itself.
    void onWriteAcknowledged(int index, const QByteArray& value);
    // Ends the running import at once and reports its result; the import's wait does this by itself.
    void onImportFinished();

private:
    // Asks before an export that would miss values of the connected controller; true to go on.
    bool confirmExport();
    void showImportResult();
    // The first items, each on a line of its own, and how many more there are.
    QString listed(const QStringList& items) const;
    // The names the import skipped because the table does not know them, on lines of their own; empty when none.
    QString unknownNamesText() const;
    void setProgress(int value);
    void showError(const QString& text);
    QString coloured(const QString& text, bool ok) const;

    Ui::qConfigMgr* ui;
    opu::ConfigTransfer* m_transfer;
    bool m_exportMode = false;
    QString m_filePath;
};
