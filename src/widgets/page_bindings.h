#pragma once

#include "params/param_access.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAbstractSlider;
class QLabel;
class QLineEdit;
class QWidget;
class ZudDoubleSpinBox;
class ZudSpinBox;

// The widgets of a page or dialog bound to controller parameters, declared as rows, so that a setup page is a form
// plus a table. The kind of a row follows its widget:
// - ZudSpinBox, ZudDoubleSpinBox: a value box. It takes its range from the parameter table (in shown units) and the
//   row's decimals, unless the row gives a range of its own. Enter writes it (unless the row leaves Enter to its owner); a push
//   shows it; the tick marks it red while it differs from the controller's value and shows the hint while any box
//   does. Enter while the link is down writes nothing: the number typed stays, marked, and the hint says it was not
//   written until the link is back (the link coming back writes nothing by itself). A value arriving while the pilot
//   has changed the box (typed, stepped) to a number other than the one shown and not written it goes to the cache
//   only: the box keeps the pilot's number, marked, until it is written or the edit ends (endEdits, leaving, a new
//   link opening, the box turning disabled), when the box shows the controller's value again. A number a refused
//   write kept stays until it is written or changed.
// - QRadioButton (a row per radio, with the value it stands for), QCheckBox or a checkable QGroupBox (0/1, or one
//   bit of a word), QComboBox
//   (the item's number data, else its index): written at once when the user picks. Radios and check boxes show the
//   value written until the controller echoes it, then the controller's; a combo box goes back to the controller's
//   choice at once, shows the new one with the echo, and ignores the mouse wheel.
// - QLabel, QLineEdit, QAbstractSlider, or any widget with a show function: read only.
// - No widget: a parameter the owner reads or streams and shows itself.
//
// The owner drives its life cycle (a page's template does it for the page; a dialog forwards its own): enter() reads
// the parameters of the rows that are not live and streams the live ones on push channel 0; leave() stops the
// stream; both end the pilot's unwritten numbers; tick() marks the value boxes and shows the read-only and picked
// rows from the cache; onUpdateUI(index) shows the rows of that parameter. GUI thread only.
class PageBindings : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPushChannel = 0;
    static constexpr int kDefaultFrequency = 12;
    // How long a written value that no longer waits for its reply still counts as on its way (its echo is being
    // stored just after the reply took the request off the list).
    static constexpr int kEchoGraceMs = 250;

    struct Row
    {
        QWidget* widget = nullptr;
        std::string name{};
        // Parameter units per shown unit: 1000 shows millivolts as volts.
        double scale = 1;
        // Decimals shown; a value box agrees with the controller within half of the last one.
        int decimals = 0;
        // A value box's range in shown units, instead of the table's.
        std::optional<std::pair<double, double>> range{};
        // Streamed on the push channel while entered, instead of read once.
        bool live = false;
        // A radio button: the value it stands for.
        std::optional<double> choice{};
        // A check box: the bit of the word it shows and sets (-1: the box is the whole value, 0 or 1).
        int bit = -1;
        // Follows the number of a read-only text.
        QString suffix{};
        // The look of a read-only widget, instead of the number.
        std::function<void(QWidget* widget, double value)> show{};
        // A value box whose Enter the owner handles: it writes more around the value (through writeBatch).
        bool ownEnter = false;
    };

    enum class Kind {
        ValueBox,
        Choice,
        Flag,
        Bit,
        List,
        ReadOnly,
        None
    };

    explicit PageBindings(QObject* owner, int frequency = kDefaultFrequency);
    ~PageBindings() override;

    void add(Row row);
    // Value boxes written together: Enter in any of them writes all of them in one batch.
    void addBatch(const std::vector<QWidget*>& boxes);
    // Parameters written together, one write each in this order, whichever of their rows the user acts on: the acted
    // one as its row writes it, the others as their widgets show them (a radio's choice, a check, a box's number),
    // each only with a value from the controller since the link came up; the others are read instead.
    void addGroup(const std::vector<std::string>& names);
    // Shown while any value box differs from the controller's value, and while a refused write waits for values to
    // be read (a label then says so, and once the read is given up, that the values could not be read and how to try
    // again).
    void setHint(QWidget* hint) { m_hint = hint; }
    // Asked before Enter in a value box writes; false refuses the write (the owner tells the user why).
    void setCommitCheck(std::function<bool(QWidget* box)> check) { m_commitCheck = std::move(check); }

    void enter();
    // Streams the live rows, reading nothing (entering without the reads).
    void startStream();
    // Stops the stream and ends the edits.
    void leave();
    // The numbers the pilot typed and did not write are given up: each such box shows the controller's value and
    // follows the values that arrive (a reset of the page, its values replaced as a whole). Numbers a refused write
    // kept stay.
    void endEdits();
    void tick();
    void onUpdateUI(int index);

    // The number a write of this parameter builds on: the value last written while the controller has not echoed it,
    // else the controller's value; none before the first.
    std::optional<double> writeBase(const params::Param& param);
    // Writes the value boxes together; refused while any of them holds a number outside its range (the box shows
    // its range), while the link is down (as Enter is then), and, with a log line, a read of the missing ones and the
    // hint saying so until they arrive, while any of them has had no value since the link came up (a box shows a
    // placeholder then). A number the pilot typed into a box of a refused batch (even the number it showed) stays,
    // marked, until it is written or changed: no arriving value replaces it. A box that agrees with the controller's
    // value writes that value as it is, not as its decimals round it.
    // again: for a write refused for missing values, what goes through once they have all arrived (the refused step
    // once more, which calls writeBatch again), unless a box of the batch was changed meanwhile, the read was given up,
    // the owner left or the link opened again since; empty, the pilot writes again.
    bool writeBatch(const std::vector<QWidget*>& boxes, std::function<void()> again = {});
    // The number a write of a value box sends, in the parameter's units; none for a widget of no value box row or a box
    // that refuses its text.
    std::optional<double> numberToWrite(const QWidget* box) const;
    // Writes values in one batch, each then the base of later writes of its parameter until the controller echoes it
    // (as a pick is): a word changed one bit at a time keeps the bits of changes not yet answered.
    bool writeBuiltOn(const std::vector<std::pair<params::Param, double>>& values);

    const std::vector<Row>& rows() const { return m_rows; }
    Kind kindOf(const Row& row) const;
    const params::Param& paramOf(const Row& row) const;
    QWidget* hint() const { return m_hint; }
    int frequency() const { return m_frequency; }

private:
    struct Written
    {
        double value = 0;
        QElapsedTimer age;
    };

    // What a value box holds: the number the bindings last showed in it, one the pilot is making, or one a refused
    // write kept.
    struct BoxEdit
    {
        enum class Holds {
            Shown,
            Typed,
            Kept
        };
        Holds holds = Holds::Shown;
        // The number the bindings last put in the box (the box's own before the first): a number the pilot typed back
        // to it is no edit.
        double shown = 0;
        // Typed: the link opening it was typed in; a later opening's values may be another controller's.
        std::uint64_t opening = 0;
        // Every change of the pilot's, counted: a refused write goes through later only if none came since.
        unsigned changes = 0;
    };

    // A row's widget as its kind uses it, looked up when the row is added (the tick runs ten times a second).
    struct Target
    {
        ZudSpinBox* box = nullptr;
        ZudDoubleSpinBox* decimalBox = nullptr;
        // How far a value box's number may be from the controller's value and still agree: half of the last decimal.
        double tolerance = 0;
        BoxEdit edit{};
        QLabel* label = nullptr;
        QLineEdit* line = nullptr;
        QAbstractSlider* slider = nullptr;
        // A read-only text: the value it was last made from, and the text.
        std::optional<double> textOf{};
        QString text{};
    };

    int rowOf(const QWidget* widget) const;
    void connectRow(int row);
    void actOn(int row, const std::function<void()>& write);
    std::optional<double> shownValue(const params::Param& param);
    void applyRange(int row);
    void show(int row);
    void showValueBox(int row, double value);
    bool markDiffers(int row);
    // The box holds a number of the pilot's that an arriving value must not replace: one a refused write kept, or one
    // the pilot changed it to (typed, stepped, or any change not the bindings' own) since the bindings last showed a
    // value in it or wrote it, other than that value, in this link opening, in a box that is enabled. Only value boxes
    // hold a number the pilot is still making: picks write at once.
    bool isEdited(int row) const;
    // The pilot's number gives way to the controller's value.
    void endEdit(int row);
    // Ends an edit that no longer holds (a new link opening, a disabled box): a disabled box shows only the
    // controller's value, and what a write sends is what the box shows.
    void settle(int row);
    // The box's number was written: what arrives from now on is shown in it again.
    void noteBoxWritten(int row);
    // The number a write of a value box sends.
    double numberToWrite(int row) const;
    // Keeps the box's number, marked until the controller has it, when the pilot changed it (even to the number
    // shown): a refused write's number stays until it is written.
    void keepTyped(int row);
    std::vector<int> rowsOf(const std::vector<QWidget*>& boxes) const;
    // True, with the boxes' numbers kept and marked and the hint saying why, while the link is down.
    bool refuseWhileLinkDown(const std::vector<int>& rows);
    std::vector<unsigned> changesOf(const std::vector<int>& rows) const;
    void retryRefusedWrite();
    // The hint's text in place of its own (kept to be put back), and its own again.
    void setHintText(const QString& text);
    void restoreHintText();
    bool boxRefusesText(int row) const;
    const QString& readOnlyText(int row, double value);
    void commitBox(int row);
    void pick(int row, double value);
    void flipBit(int row, bool on);
    void noteWritten(const params::Param& param, double value);
    double shownNumber(int row) const;
    // retry: the hint's text once the read is given up.
    void awaitValues(const std::vector<params::Param>& missing, const QString& retry);
    void endWaitWhenArrived();
    void noticeReadGivenUp();
    std::vector<params::Param> paramsOfRows(bool live) const;

    int m_frequency;
    QWidget* m_hint = nullptr;
    std::function<bool(QWidget* box)> m_commitCheck;
    std::vector<Row> m_rows;
    std::vector<params::Param> m_params;
    std::vector<Kind> m_kinds;
    std::vector<Target> m_targets;
    std::vector<int> m_marks; // -1 not marked yet, 0 differs, 1 agrees
    std::map<std::uint16_t, std::vector<int>> m_rowsOfIndex;
    // A bit for the indexes of the rows, by index modulo 64: an index whose bit is clear has no row.
    static constexpr std::uint64_t sieveBit(std::uint16_t index) { return std::uint64_t{1} << (index % 64); }
    std::uint64_t m_indexSieve = 0;
    std::vector<std::vector<QWidget*>> m_batches;
    std::vector<std::vector<params::Param>> m_groups;
    std::map<std::uint16_t, Written> m_written;
    // The values a refused write waits for; the hint's own text while another is shown.
    std::vector<params::Param> m_awaited;
    QString m_hintText;
    bool m_hintTextSaved = false;
    // The write refused for missing values that goes through once they arrive: its boxes' rows and their changes then,
    // and the link opening it was refused in (the values of a later one may be another controller's).
    struct Retry
    {
        std::vector<int> rows;
        std::vector<unsigned> changes;
        std::function<void()> again;
        std::uint64_t opening = 0;
    };
    std::optional<Retry> m_retry;
    // The hint says a write was refused while the link was down.
    bool m_linkDownNoted = false;
    // The bindings put a value in a box: not the pilot's change.
    bool m_showing = false;
    // The wait's read: off the pending list since, given up, and the hint's text then.
    QElapsedTimer m_readGoneFor;
    bool m_readGivenUp = false;
    QString m_retryText;
};
