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
//   row's decimals, unless the row gives a range of its own. Enter writes it (unless the row leaves Enter to its
//   owner); a push shows it; the tick marks it red while it differs from the controller's value and shows the hint
//   while any box does. A number the pilot typed and did not write stays over arriving values within the page visit
//   and link opening (see "The edit of a value box" below for what ends it).
// - QRadioButton (a row per radio, with the value it stands for), QCheckBox or a checkable QGroupBox (0/1, or one
//   bit of a word), QComboBox
//   (the item's number data, else its index): written at once when the user picks. Radios and check boxes show the
//   value written until the controller echoes it, then the controller's; a combo box goes back to the controller's
//   choice at once, shows the new one with the echo, and ignores the mouse wheel.
// - QLabel, QLineEdit, QAbstractSlider, or any widget with a show function: read only.
// - No widget: a parameter the owner reads or streams and shows itself.
//
// The owner drives its life cycle (a page's template does it for the page; a dialog forwards its own): enter() reads
// the parameters of the rows that are not live and streams the live ones on push channel 0; leave() stops the stream
// and ends the pilot's unwritten numbers; tick() marks the value boxes and shows the read-only and picked rows from the
// cache; onUpdateUI(index) shows the rows of that parameter. GUI thread only.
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

    // Reads and streams; a number the pilot typed stays (a tab the page enters by itself, a dialog run from the page).
    void enter();
    // Streams the live rows, reading nothing (entering without the reads).
    void startStream();
    // Stops streaming the live rows; the edits stay.
    void stopStream();
    // The page is left: stops the stream and ends the edits.
    void leave();
    // A reset or preset: the owner puts values of its own into the boxes. Every number the pilot did not write, kept
    // ones too, is given up with the write waiting on it: each box shows the controller's value and follows what
    // arrives.
    void endEdits();
    void tick();
    void onUpdateUI(int index);

    // The number a write of this parameter builds on: the value last written while the controller has not echoed it,
    // else the controller's value; none before the first.
    std::optional<double> writeBase(const params::Param& param);
    // Writes the value boxes together; refused while any of them holds a number outside its range (the box shows
    // its range), while the link is down (as Enter is then), and, with a log line, a read of the missing ones and the
    // hint saying so until they arrive, while any of them has had no value since the link came up (a box shows a
    // placeholder then). A number the pilot typed into a box of a refused batch (even the number it showed) is kept,
    // marked, over arriving values until it is written, changed or its edit ends. A box that agrees with the
    // controller's value writes that value as it is, not as its decimals round it.
    // again: for a write refused for missing values, what goes through once they have all arrived (the refused step
    // once more, which calls writeBatch again), unless it was dropped meanwhile (the waiting write of the edit's table
    // below); empty, the pilot writes again.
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

    // The edit of a value box: what the box holds.
    // - Shown: the number the bindings last put in it (the controller's value, or the number written); what arrives
    //   replaces it.
    // - Typed: a number the pilot changed it to (typed, stepped) in this link opening and has not written. What arrives
    //   does not replace it while the keyboard focus is in the box, its text is refused, or it differs from the number
    //   shown; a box typed back to that number and left follows the controller again.
    // - Kept: a number a refused Enter kept (values missing, the link down); what arrives does not replace it until
    //   the controller holds it.
    // The waiting write: a batch Enter refused for missing values, run again once they have arrived.
    //
    // Every change of either is one of these events, one function each (page_bindings_edit.cpp). "Ends": the box
    // shows the controller's value (Shown), and the waiting write goes if the box is one of it.
    //
    //   event                  Shown        Typed                         Kept                     waiting write
    //   typed                  Typed        Typed                         Typed                    goes (a box of it)
    //   Enter written          Shown        Shown                         Shown                    -
    //   Enter refused, values  Shown        Kept (a refused text stays    Kept                     made, in place of
    //     missing                           Typed)                                                 another
    //   Enter refused, link    Shown        Kept, marked at once          Kept, marked at once     -
    //     down
    //   value arrived          shows it     shows it if typed back and    held; Shown once the     runs once all it
    //                                       the focus left, else held     controller holds it      waits for arrived
    //   reset or preset        -            ends                          ends                     goes
    //   focus left             -            typed back: ends              -                        -
    //   page left              -            ends                          ends                     goes
    //   link opened            -            ends                          ends                     goes
    //   box disabled           -            ends                          ends                     goes (a box of it)
    //   read given up          -            -                             -                        goes
    //
    // The box an Enter comes from is Typed by the time it writes (the spin box reports its number again at Enter, as a
    // change); the other boxes of its batch may be in any state. Other refusals of Enter (a text outside the range,
    // the owner's check) change nothing. A reset or preset, leaving and the link opening end the wait for values too,
    // and the hint then shows only for what is left to write. The link opening, a disabled box and a focus that left
    // are noticed when the bindings next look at the box (settle): at the tick, at an arriving value, at a write.
    struct BoxEdit
    {
        enum class Holds {
            Shown,
            Typed,
            Kept
        };
        Holds holds = Holds::Shown;
        // The number the bindings last put in the box (the box's own before the first): a number the pilot typed back
        // to it is no edit once the pilot left the box.
        double shown = 0;
        // Typed or Kept: the link opening it was typed in; a later opening's values may be another controller's.
        std::uint64_t opening = 0;
    };
    // The write refused for missing values that goes through once they arrive: its boxes' rows and the step to run.
    struct Retry
    {
        std::vector<int> rows;
        std::function<void()> again;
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

    // The events of the edit (the table above).
    void onTyped(int row);
    void onEnterWritten(int row);
    void onEnterRefused(int row);
    void onRefusedWhileLinkDown(int row);
    void onValueArrived(int row, double value);
    void onResetOrPreset();
    void onFocusLeft(int row);
    void onPageLeft();
    void onLinkOpened();
    void onBoxDisabled(int row);
    void onReadGivenUp();
    // Notices the events that come without a call: the link opened, the box disabled, the focus left it.
    void settle(int row);
    void noticeLinkOpening();
    // The box shows the controller's value again, and the write waiting on it goes.
    void endEdit(int row);
    // Every edit ends, and the write and the wait for values with them; the boxes are marked and the hint shown for
    // what is left.
    void endAllEdits();
    // The box holds a number of the pilot's that an arriving value must not replace.
    bool holdsOverArrivals(int row) const;
    // The box's own number is what the bindings showed: written, or held by the controller.
    void holdsOwnNumber(int row);
    bool hasFocus(int row) const;
    void runWaitingWrite();

    int rowOf(const QWidget* widget) const;
    void connectRow(int row);
    void actOn(int row, const std::function<void()>& write);
    std::optional<double> shownValue(const params::Param& param);
    void applyRange(int row);
    void show(int row);
    void showValueBox(int row, double value);
    bool markDiffers(int row);
    // Marks every value box; true when one differs.
    bool markBoxes();
    void showHint(bool anyDiffers);
    // The number a write of a value box sends.
    double numberToWrite(int row) const;
    std::vector<int> rowsOf(const std::vector<QWidget*>& boxes) const;
    // True, with the boxes' numbers kept and marked and the hint saying why, while the link is down.
    bool refuseWhileLinkDown(const std::vector<int>& rows);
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
    void endWait();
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
    std::optional<Retry> m_retry;
    // The link opening the bindings last looked in.
    std::uint64_t m_opening = 0;
    // The hint says a write was refused while the link was down.
    bool m_linkDownNoted = false;
    // The bindings put a value in a box: not the pilot's change.
    bool m_showing = false;
    // The wait's read: off the pending list since, given up, and the hint's text then.
    QElapsedTimer m_readGoneFor;
    bool m_readGivenUp = false;
    QString m_retryText;
};
