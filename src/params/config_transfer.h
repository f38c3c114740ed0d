#pragma once

#include "params/config_file.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QTimer;

namespace opu {

// Moves the controller's settings through configuration files: an export writes the cached parameters marked for
// configuration files into a file; an import reads one back, verifies it, checks every value against the parameter
// table, writes the values to the controller and tells which the controller acknowledged as written. The
// configuration dialog drives it.
class ConfigTransfer : public QObject
{
    Q_OBJECT
public:
    enum ImportResult {
        Success = 0,
        Error_Not_Exist = 1,
        Error_Not_Responding = 2,
        Error_Invalid_Value = 3, // the value is no number of the parameter's type, or lies outside its table range
        Error_Value_Changed = 4  // acknowledged with another value than the one written (the controller clamped it)
    };
    // What a finished import amounts to.
    enum class Outcome {
        NothingToImport,
        Refused, // a value was invalid: nothing was written
        SomeFailed,
        AllImported
    };
    // A line of the imported file: its number (the first is 1) and its text.
    struct Line
    {
        int number = 0;
        QByteArray text;
    };
    // How much of the connected controller's settings an export would hold.
    struct Completeness
    {
        bool connected = false;
        int missing = 0; // exported parameters not read since the controller connected; counted only when connected
        int total = 0;
    };

    // The result is taken no earlier than this after the writes, and not before every write frame of the import was
    // answered or given up; then it waits kSettleMs more for acknowledgements already under way.
    static constexpr int kImportWaitMs = 1000;
    static constexpr int kSettleMs = 50;

    explicit ConfigTransfer(QObject* parent = nullptr);

    // The main controller's firmware version as the value cache holds it (0 before its module record arrived).
    static std::uint32_t controllerFirmware();
    static QString controllerFirmwareText();

    Completeness exportCompleteness() const;
    // Builds the file from the value cache and writes it; false when it cannot be written. Reports progress 1 and 50,
    // then 100 (0 on failure).
    bool exportFile(const QString& path, const QString& author, const QString& description);

    // Reads a file for import: false, and nothing to import, when it cannot be read, fails its digest or its payload
    // does not inflate.
    bool loadFile(const QString& path);
    const configfile::Header& header() const { return m_header; }
    const QString& author() const { return m_author; }
    const QString& description() const { return m_description; }
    // The loaded file against this program and the connected controller; a mismatch does not block the import.
    bool productMatches() const;
    bool appVersionMatches() const;
    bool firmwareMatches() const;

    // Checks every line of the loaded file, reporting the scan's progress. Names the table does not know are skipped.
    // When any known name's value is no number of its type or lies outside its table range, nothing is written and
    // the import ends at once (Outcome::Refused). Otherwise writes the values (raw values first, one frame each, the
    // others in one batch) and starts the wait for acknowledgements.
    void startImport();
    // Ends the import now (the wait does it by itself) and announces importFinished().
    void finishImport();
    Outcome outcome() const;

    bool isImporting() const { return m_importing; }
    const std::map<std::string, ImportResult>& importResults() const { return m_importResults; }
    // Indexes written by the running import and not acknowledged yet, in write order; a name that occurs twice is
    // awaited once, with the value of its later line (which supersedes the earlier write on the wire).
    const std::vector<std::uint16_t>& pendingIndexes() const { return m_pendingIndexes; }
    int unknownCount() const { return m_unknownCount; }
    // The names the table does not know, each once, in file order.
    const std::vector<std::string>& unknownNames() const { return m_unknownNames; }
    int invalidCount() const { return m_invalidCount; }
    // The lines whose value is invalid, in file order.
    const std::vector<Line>& invalidLines() const { return m_invalidLines; }
    int changedCount() const;
    int valueLines() const { return m_valueLines; }

public slots:
    // A write acknowledgement: value is what the controller kept for index.
    void onWriteAcknowledged(int index, const QByteArray& value);

signals:
    void progressChanged(int percent);
    void importFinished();

private:
    // The wait's timer: ends the import unless a write frame of it is still pending.
    void onWaitElapsed();
    // A write frame that carries an index still awaited is queued or being sent.
    bool awaitedFramePending() const;

    QTimer* m_importTimer;
    QByteArray m_payload; // the loaded file's payload text
    configfile::Header m_header;
    QString m_author;
    QString m_description;
    bool m_importing = false;
    int m_unknownCount = 0;
    int m_invalidCount = 0;
    bool m_settling = false; // no awaited frame was pending at the last look
    std::vector<std::string> m_unknownNames;
    std::vector<Line> m_invalidLines;
    int m_valueLines = 0; // lines of the imported file that hold a name and a value
    std::vector<std::uint16_t> m_pendingIndexes;
    std::map<std::uint16_t, QByteArray> m_written; // the record bytes last written per index by the running import
    std::map<std::string, ImportResult> m_importResults;
};

} // namespace opu
