#pragma once

#include <QDialog>

#include <memory>

struct FirmwareDataInfo;

namespace Ui {
class DeviceInfoDlg;
} // namespace Ui

// The module information dialog of the connection diagram: one module, or the main controller with the receiver, as
// rows of name, loader, hardware id and firmware from the stored module records, each with a link whose text says
// whether newer firmware is offered. A click on a link emits clickedUpgrade with the row's module; the page closes the
// dialog and starts that upgrade. It sends nothing itself and follows the web client's firmware check results.
//
// Both module ids drop to 0 on every close, so results arriving after it change nothing. GUI thread only.
class DeviceInfoDlg : public QDialog
{
    Q_OBJECT
public:
    explicit DeviceInfoDlg(QWidget* parent = nullptr);
    ~DeviceInfoDlg() override;

    // Fills row 1 and empties row 2.
    void setPrimaryModule(int moduleId);
    // A module fills row 2 and shows its link; 0 empties it.
    void setSecondaryModule(int moduleId);
    // Row 0 is the first row, any other the second.
    void setUpgradeButtonText(const QString& text, int row);

    int primaryModule() const { return m_primary; }
    int secondaryModule() const { return m_secondary; }
    // The texts of a row (name, loader, hardware id, firmware, link), for the row 0 or 1.
    QStringList rowTexts(int row) const;
    bool secondRowLinkShown() const;

signals:
    void clickedUpgrade(int moduleId);

public slots:
    void onClicked();
    void onFirmwareCheckResult(FirmwareDataInfo& info);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillRow(int row, int moduleId);

    std::unique_ptr<Ui::DeviceInfoDlg> ui;
    int m_primary = 0;
    int m_secondary = 0;
};
