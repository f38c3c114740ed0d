#pragma once

#include "core/singleton.h"
#include "link/dev_io.h"
#include "params/write_item.h"
#include "params/write_record.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CommandWriteThread;

// Reads, writes and resets controller parameters and drives the controller's push channels. Requests become frames
// with fresh sequence numbers in the value cache's pending list, from which the writer thread sends them until they
// are answered. As a device listener it takes the replies and pushed values, stores every value in the value cache
// (but a read answer older than a write of the value the controller confirmed since: it tells the value from before)
// and announces it with updateUI(index), always on the manager's own thread (a frame from the listener thread crosses
// once, its indexes together). After 14 frames in a row given up with no reply between them (pushes do not count:
// they keep coming while requests get lost) it reconnects the link.
//
// Requests are built on the calling thread (in practice the GUI thread), one caller at a time.
class qCmdManager : public QObject, public opu::DevListener, public SingletonEx<qCmdManager>
{
    Q_OBJECT
public:
    static constexpr int kRecordsPerFrame = 10;
    static constexpr int kReconnectAfterDrops = 14;

    explicit qCmdManager(QObject* parent = nullptr);
    ~qCmdManager() override;

    void readCmd(unsigned short index);
    // Ten indexes a frame; an index 0xFFFF is left out.
    void readCmds(const std::vector<unsigned short>& indexes);
    void readAllCmd();

    // Ten items a frame; items the table cannot size, of unknown type or not writable are left out.
    void writeCmds(const std::vector<WriteItem>& items);
    // One frame with one value, no writable check. value points at the value in the parameter's width; for a raw
    // parameter (type 10) it points at a pointer to the raw bytes.
    void writeCmd(unsigned short index, const void* value);
    void writeCmd(const std::string& name, const void* value);
    void writeCmd(const char* name, const void* value);

    void resetCmd(unsigned short index);
    // One frame naming every index; no index resets every parameter.
    void resetCmds(const std::vector<unsigned short>& indexes);
    void resetAllCmd();

    // Push channels: when on, slots 0.. get the indexes and the channel streams them at frequency; off stops it.
    void setFixSend(const std::vector<unsigned short>& indexes, bool on, int frequency, int channel);
    void stopAllFixSend();
    // Channel 3 streams the flight mode, the motor state and the status word (slots 40..42).
    void setStatusPush(bool on);

    void onEvent(DevEvent* event) override;

    CommandWriteThread* writeThread() const { return m_writer; }

signals:
    void updateUI(int index);
    void writeCmdError(int seq);
    // A write reply's record, after its updateUI: the value the controller kept for index, in the table's size
    // (it may differ from the value written when the controller clamps it).
    void writeAcknowledged(int index, const QByteArray& value);

public slots:
    void onWriteError(int seq);

private:
    // The indexes one frame stored, and for a write reply the values the controller kept, in record order.
    struct StoredBatch
    {
        std::vector<int> indexes;
        std::vector<QByteArray> echoed;
    };
    void announce(const StoredBatch& batch);
    void queue(std::vector<std::uint8_t>& body, std::vector<opu::WriteRecord> writes = {});
    std::vector<std::uint8_t> startFrame(std::uint16_t command, std::size_t payloadCapacity);
    void parseRecords(const std::uint8_t* body);
    // The number of the request a reply's sequence number answers: the last one built with that number.
    std::uint64_t requestOf(std::uint16_t sequence) const;

    CommandWriteThread* m_writer;
    // Requests built so far, in order; a frame's sequence number is the low 16 bits of its request's number.
    std::atomic<std::uint64_t> m_sequence{0};
    std::atomic<int> m_dropCount{0};
};
