#pragma once

// The stage of the dialog tests: the shipped parameter table, the real command manager over a fake link whose writer
// is held, so every request a dialog makes stays in the value cache's pending list in the order it was queued,
// values delivered to the manager as the controller pushes them, and the link state the test sets.

#include "params/command_manager.h"
#include "params/command_table.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/fake_dev_io.h"
#include "params/link_state.h"
#include "ui/resources_table.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class ChannelMapDlg;
class QWidget;

namespace dialogtest {

// A frame as the dialogs' expectations name it: the command and its records {name, value} (reads: value 0).
struct Frame
{
    std::uint16_t command = 0;
    int sequence = 0;
    std::vector<std::pair<std::string, long long>> records;

    bool operator==(const Frame& other) const { return command == other.command && records == other.records; }
};

using Records = std::vector<std::pair<std::string, long long>>;
Frame write(Records records);
Frame read(const std::vector<std::string>& names);
QString describe(const std::vector<Frame>& frames);
// The write frames that start (on) or stop push channel 0 for these parameters, at frequency 12.
std::vector<Frame> pushChannel0(const std::vector<std::string>& names, bool on);
// The read frames of these parameters, ten a frame.
std::vector<Frame> reads(const std::vector<std::string>& names);
std::vector<Frame> concat(std::initializer_list<std::vector<Frame>> parts);

// What the channel map dialog reads when entered (24 parameters) and streams (22), and the 16 raw receiver inputs
// the picker streams, written out here as the tests expect them.
std::vector<std::string> channelMapReads();
std::vector<std::string> channelMapStream();
std::vector<std::string> rawInputs();

// The link state the test sets. The value cache asks it once for every frame it is given, before the frame goes into
// the list and before a newer write takes older frames off it; onAsked runs there.
class LinkSwitch : public opu::LinkState
{
public:
    LinkSwitch() { opu::setLinkState(this); }
    ~LinkSwitch() override { opu::setLinkState(nullptr); }
    bool isConnected() const override
    {
        if (onAsked)
            onAsked();
        return up.load();
    }
    int loaderMask() const override { return 0; }
    void reconnect() override {}
    std::atomic<bool> up{true};
    std::function<void()> onAsked;
};

class Rig
{
public:
    Rig();
    ~Rig();

    // The frames queued since the last call (or since the start), oldest first, also those a newer write of the same
    // parameters has taken off the list since.
    std::vector<Frame> takeQueued();
    // The frames waiting for their reply now, oldest first.
    std::vector<Frame> pending() const;
    // Forgets every pending frame.
    void clearQueue();
    // Answers every pending frame as the controller would (the records it wrote or read, from the values given to
    // store), which stores the values and takes the frames off the list.
    void answerAll();

    // Hands values to the manager as a pushed frame, as the controller streams them.
    void store(const Records& values);

    opu::QCommandTable table;
    LinkSwitch link;
    testkit::FakeDevIo dev;
    qCmdManager* manager = nullptr;
    qResources resources;

private:
    void collect();

    std::uint64_t m_lastId = 0;
    std::vector<Frame> m_log;
};

// The rig as the binding contract's stage.
class RigStage : public testkit::BindingStage
{
public:
    explicit RigStage(Rig& rig) : m_rig(rig) {}
    std::vector<testkit::NamedFrame> takeQueued() override;
    void push(const std::vector<std::pair<std::string, long long>>& values) override { m_rig.store(values); }
    void answerAll() override { m_rig.answerAll(); }

private:
    Rig& m_rig;
};

// Decodes the records of a request or reply body (from its length word) with the table.
Frame decodeBody(const std::uint8_t* body, int recordOffset);

// Runs action once find answers a widget (polled from the event loop); returns at once.
void when(std::function<QWidget*()> find, std::function<void(QWidget*)> action);
// Runs action on the modal dialog or pop-up menu once it is up; returns at once.
void whenModal(std::function<void(QWidget*)> action);
void whenPopup(std::function<void(QWidget*)> action);
// Runs the channel map dialog as the main window does: entered, centred on the main window, run modally, left.
void runChannelMap(ChannelMapDlg& dialog);
// Picks a letter from the menu of a channel button, as the user does: press the button, click the letter.
void chooseFromMenu(QWidget* button, const QString& letter);

} // namespace dialogtest
