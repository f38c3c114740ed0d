#pragma once

#include "core/protocol/command_info.h"
#include "core/protocol/dev_value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QObject;

// How interface code reads and writes controller parameters: a handle per parameter, looked up by name once, that
// carries the table's index, type, width and range. Values come as numbers, and none until the controller sent one.
// Writes are encoded from a number at the table's width and type, little-endian, so a write never copies the
// caller's memory; a number outside the table's range (or the type's) is refused with a log line. A name the table
// does not know is logged once and leaves its handle inert: it never puts the index 0xFFFF on the wire.
//
// Requests go through the command manager and are built on the calling thread, in practice the GUI thread, one caller
// at a time. Without a command manager they do nothing.
namespace params {

class Param
{
public:
    static constexpr std::uint16_t kNoIndex = 0xFFFF;

    // An inert handle.
    Param() = default;
    explicit Param(std::string name);
    // The parameter at a table index; inert (silently) for an index the table does not hold.
    static Param atIndex(std::uint16_t index);

    const std::string& name() const { return m_name; }
    bool exists() const { return m_info.index != kNoIndex; }
    std::uint16_t index() const { return m_info.index; }
    int type() const { return exists() ? m_info.type : -1; }
    // Value bytes on the wire (0 for an inert handle).
    int width() const { return exists() ? m_info.size : 0; }
    bool writable() const { return (m_info.attribute & AttributeWritable) != 0; }
    // The table's range, read by the type.
    double minimum() const { return rangeValue(m_info.type, m_info.min); }
    double maximum() const { return rangeValue(m_info.type, m_info.max); }
    // The number a write would send: integers rounded to the nearest; none outside the range or for a raw parameter.
    std::optional<double> encodable(double number) const;

    // The last value the controller sent, none before the first.
    std::optional<double> value() const;
    std::optional<std::int64_t> integer() const;
    // The value's bytes as stored: the width of its type, or the raw bytes.
    std::optional<std::vector<std::uint8_t>> bytes() const;
    // A value arrived since the link last opened (an older one may be another session's).
    bool hasFreshValue() const;
    // A write of this parameter still waits for its reply.
    bool writePending() const;
    // A read of this parameter still waits for its reply (not yet given up).
    bool readPending() const;

    // One write frame with the number at the table's width. False, with a log line, when refused.
    bool write(double number) const;
    void read() const;
    // Keeps zeros at the table's width as the value, no frame sent: for a value that means nothing once the link is
    // down. Nothing for an inert handle.
    void clearStoredValue() const;

private:
    // The cached value when it is a number (one cache lookup).
    std::optional<DevValue> storedNumber() const;

    std::string m_name;
    CommandInfo m_info{kNoIndex, 0, 0, 0, 0, 0, 0};
    // The value cache's slot of the name: a read reaches the value without looking the name up.
    int m_slot = -1;
};

// One read request for them all (ten a frame), inert handles left out; nothing for an empty list.
void read(const std::vector<Param>& params);
// Several values in one batch (ten a frame). Refused whole, with a log line, when one of them is; inert handles are
// left out.
bool write(const std::vector<std::pair<Param, double>>& values);
// One reset frame. Inert handles are left out, and an empty list sends nothing: an empty reset frame resets every
// parameter of the controller.
void reset(const std::vector<Param>& params);
// Reads every parameter of the table (ten a frame). False without a command manager.
bool readAll();
// Restores every parameter of the controller to its default (one reset frame without indexes), then reads the whole
// table again.
void resetAllAndReadAll();

// Push channels: on, the channel streams these parameters at frequency (slots from 0); off stops it.
void setFixSend(const std::vector<Param>& params, bool on, int frequency, int channel);
void setFixSend(const std::vector<std::string>& names, bool on, int frequency, int channel);

// A position of a receiver switch: the band of live channel values of a "range." row of the table.
struct SwitchBand
{
    double min = 0;
    double max = 0;
    // Both ends excluded: a value on a limit lies in no position.
    bool holds(double value) const { return min < value && value < max; }
};
// The band of a "range." row, read from the table at each call; an empty band for a name the table does not hold.
SwitchBand switchBand(const std::string& rangeName);

// The controller pushes its flight mode, motor state and status word on push channel 3 (on), or stops (off).
void setStatusPush(bool on);
// The parameter table is being read from the controller: its indexes are not settled yet.
bool tableLoading();

// The link to the controller is up (as the connector reports it to the parameter service).
bool linkIsUp();
// Grows each time the link opens: what was asked in one opening may reach another controller in the next.
std::uint64_t linkOpening();

// Calls slot with the table index of every value that arrives, on context's thread (queued from the listener
// thread), until context goes. Nothing without a command manager. The receivers of a command manager hang on one
// connection to it and are called in the order they came, one list on the manager's thread (the GUI thread), which is
// also the thread to call this on.
void onValueArrived(QObject* context, std::function<void(int index)> slot);

// Tells which of a few parameters a value arriving at a table index (onValueArrived) belongs to, as comparing
// Param::atIndex(index).name() with each name would, without a lookup per arrival: the handles of the names are made
// again only after the parameter table changed. A name the table lacks matches no index, silently.
class ArrivalWatch
{
public:
    explicit ArrivalWatch(std::vector<std::string> names);
    // The position in the names of the parameter whose value arrived at index, or -1.
    int which(int index);
    // The handle of the name at a position, as the last which() found it.
    const Param& param(std::size_t position) const { return m_params[position]; }

private:
    std::vector<std::string> m_names;
    std::vector<Param> m_params;
    std::uint64_t m_generation = 0; // of the table the handles were made from; 0 before the first
};

} // namespace params
