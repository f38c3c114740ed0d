#pragma once

#include "params/param_access.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QMenu;
class QPushButton;
class QSlider;
class QTimer;

namespace Ui {
class ChannelList;
} // namespace Ui

// The channel picker of the channel map dialog. Basic mode places the five main functions (A, E, T, R, U) on
// receiver channels 1 to 8 together and writes them in one batch on OK, only when all five are placed. Single mode
// gives one other function a channel out of 1 to 16: pressing a channel writes it at once, releasing closes the
// picker, "Unmap" writes no channel. While open, the picker streams the 16 raw receiver inputs on push channel 0 and
// shows them on the sliders beside the channel buttons.
class ChannelList : public QDialog
{
    Q_OBJECT
public:
    explicit ChannelList(QWidget* parent = nullptr);
    ~ChannelList() override;

    // The table index of the mapper parameter that single mode writes.
    void setFunction(std::uint16_t mapperIndex) { functionIndex = mapperIndex; }
    std::uint16_t function() const { return functionIndex; }
    // Gives every slider the receiver's standard range and a tenth of it as tick interval.
    void setSliderRange(int maximum, int minimum);
    // Prepares the mode, runs the picker modally and returns when it closes.
    void setup(bool basic, QString functionName);

    bool isBasicMode() const { return basicMode; }
    // The channel chosen for A, E, T, R, U (16: none), and the bits of those placed on channels 1 to 8.
    const std::array<std::uint8_t, 5>& pendingChannels() const { return pendingMap; }
    std::uint8_t assignedFunctions() const { return assignedBits; }
    QMenu* menu() const { return functionMenu; }

public slots:
    void onChannelButtonPressed();
    void onChannelButtonReleased();
    void on_BTN_OK_clicked();
    void onMenuItemToggled();
    void onTimeout();
    void onRefreshUI(int index);

private:
    void buildForm();
    void collectChannelButtons();
    void buildFunctionMenu();
    void prepare(bool basic, const QString& functionName);
    void showBasicAssignments();
    void markOccupiedChannels();
    void writeBasicMap();
    void setRawStreaming(bool on);

    std::unique_ptr<Ui::ChannelList> ui;
    std::array<QPushButton*, 16> channelButtons{};
    std::array<QSlider*, 16> channelSliders{};
    std::array<params::Param, 16> rawInputs; // the raw receiver channels the sliders show
    std::uint8_t pressedChannel = 16;
    QMenu* functionMenu = nullptr;
    std::array<std::uint8_t, 5> pendingMap{16, 16, 16, 16, 16};
    std::uint8_t assignedBits = 0;
    std::uint16_t functionIndex = 0xFFFF;
    bool basicMode = false;
    QTimer* refreshTimer = nullptr;
    QString freeText;
};
