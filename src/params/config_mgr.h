#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The configuration-file dialog: exports every cached parameter marked for configuration files into a file, or reads
// one back, verifies its digest and writes its values to the controller, then reports which were echoed.
class qConfigMgr : public QDialog
{
    Q_OBJECT
public:
    enum ImportResult {
        Success = 0,
        Error_Not_Exist = 1,
        Error_Not_Responding = 2,
        Error_Invalid_Value = 3, // the value text is not a number of the parameter's type, or out of its range
        Error_Value_Changed = 4  // acknowledged with another value than the one written (the controller clamped it)
    };

    // Asks for a file: (parent, title, start folder, filter, save) -> the chosen path, empty when none. Tests replace
    // it; the default (and an empty chooser) runs the platform's file dialog.
    using FileChooser = std::function<QString(QWidget* parent, const QString& title, const QString& dir,
                                              const QString& filter, bool save)>;
    static void setFileChooser(FileChooser chooser);
    // The style sheets of the shared resource slots (179 group box, 101 scroll bar), bound by the application shell;
    // unbound, the dialog keeps Qt's look.
    static void setStyleLookup(std::function<QString(int slot)> lookup);

    explicit qConfigMgr(QWidget* parent = nullptr);

    // The two entries: ask for a file, then run the dialog modally. The argument is not used.
    void showExport(QString = QString());
    void showImport(QString = QString());

    bool isImporting() const { return m_importing; }
    const std::map<std::string, ImportResult>& importResults() const { return m_importResults; }
    // Indexes written by the running import and not acknowledged yet, in write order; a name that occurs twice is
    // awaited once, with the value of its later line (which supersedes the earlier write on the wire).
    const std::vector<std::uint16_t>& pendingIndexes() const { return m_pendingIndexes; }
    int unknownCount() const { return m_unknownCount; }
    int invalidCount() const { return m_invalidCount; }

public slots:
    void on_BTN_OK_clicked();
    bool on_BTN_BROWSER_clicked();
    // A write acknowledgement: value is what the controller kept for index.
    void onWriteAcknowledged(int index, const QByteArray& value);
    void onImportFinished();

private:
    void buildForm();
    // Asks before an export that would miss values of the connected controller; true to go on.
    bool confirmExport();
    bool saveConfigFile();
    int buildPayload();
    void compressPayload(bool compress);
    bool verifyPayload(const std::uint8_t digest[16]);
    void startImport();
    void setProgress(int value);
    void showError(const QString& text);
    QString coloured(const QString& text, bool ok) const;

    // The form (object names are those of the dialog's form).
    QWidget* m_widget = nullptr;
    QGroupBox* m_groupBox2 = nullptr;
    QLineEdit* m_author = nullptr;
    QLabel* m_product = nullptr;
    QLabel* m_fwVersion = nullptr;
    QLabel* m_softwareVersion = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;

    int m_unknownCount = 0;
    int m_invalidCount = 0;
    int m_valueLines = 0; // lines of the imported file that hold a name and a value
    bool m_importing = false;
    QTimer* m_importTimer;
    QByteArray m_payload;
    bool m_exportMode = false;
    QString m_filePath;
    QString m_authorText;
    QString m_descriptionText;
    std::vector<std::uint16_t> m_pendingIndexes;
    std::map<std::uint16_t, QByteArray> m_written; // the record bytes last written per index by the running import
    std::map<std::string, ImportResult> m_importResults;
};
