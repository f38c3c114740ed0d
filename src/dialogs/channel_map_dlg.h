#pragma once

#include "dialogs/system_command.h"
#include "params/param_access.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ChannelList;
class PageBindings;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace Ui {
class ChannelMapDlg;
} // namespace Ui

// How the controller maps receiver channels to receiver functions: per function its live input, its channel and a
// REV box that reverses it. Opens the channel picker for the five main functions together ("Map") or for one other
// function, and hosts the stick calibration. While entered it streams the live inputs on push channel 0 and
// refreshes every widget from the value cache every 100 ms, through its bindings.
class ChannelMapDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMapWidth = 781;
    static constexpr int kMapHeight = 431;
    static constexpr int kCalibrationWidth = 405;
    static constexpr int kCalibrationHeight = 271;

    explicit ChannelMapDlg(QWidget* parent = nullptr);
    ~ChannelMapDlg() override;

    // Reads the parameters, starts the refresh and the stream, shows the map view.
    void onDialogEnter();
    // Stops the refresh and the stream.
    void onDialogLeave();

    ChannelList* picker() const { return list; }
    int currentCalibrationView() const { return calibrationView; }
    std::uint32_t receivedReverseWord() const { return reverseBits; }
    // The word a REV click builds on: the word last written while the controller has not echoed it yet, else the
    // word last received.
    std::optional<std::uint32_t> reverseBase();
    PageBindings* bindings() const { return binding; }

public slots:
    void onChannelSet();
    void onRefreshUI(int index);
    void on_BTN_OK_clicked();
    void on_BTN_CALIBRATION_clicked();
    void onTimeout();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct FunctionWidgets
    {
        QWidget* row = nullptr;
        QSlider* slider = nullptr;
        QLineEdit* edit = nullptr;
        QCheckBox* reverse = nullptr;
        QPushButton* map = nullptr;
        const char* pickerTitle = nullptr; // null: the button maps nothing by itself
    };

    void buildForm();
    QWidget* buildRow(QWidget* parent, int function, const char* suffix, const char* label, const char* formText,
                      int labelWidth, bool basic);
    void bindFunctionWidgets();
    void bindParameters();
    void showMappedChannel(QAbstractButton* button, int channel);
    void takeReceivedReverseWord();
    void setCalibrationView(int view);
    void pollCalibration();
    void setValueEditsVisible(bool visible);

    std::unique_ptr<Ui::ChannelMapDlg> ui;
    std::uint32_t reverseBits = 0;
    QTimer* timer = nullptr;
    std::uint8_t refreshDone = 1;
    ChannelList* list = nullptr;
    std::uint8_t calibrationView = 0;
    // The calibration view last applied (255: none yet); a request for it changes nothing.
    std::uint8_t lastView = 255;

    PageBindings* binding = nullptr;
    params::Param reverseWord;
    params::Param calibrationState;
    params::Param rangeMin;
    params::Param rangeMax;

    std::array<FunctionWidgets, COMMAND_COUNT> functions{};
};
