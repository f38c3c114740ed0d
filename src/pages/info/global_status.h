#pragma once

#include "pages/framework/page_template.h"

#include <QList>

#include <cstdint>
#include <map>

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QScrollArea;
class QSpacerItem;
class QTabWidget;

// One listed bit on the status page.
struct StatusRow
{
    bool isError = false;
    std::uint32_t offset = 0;
    QLineEdit* valueField = nullptr;
    QLabel* label = nullptr;
};

// The status list: reads the status-list file once, gives the main window the name of every error bit, and holds a
// row per listed bit whose "0"/"1" field its tick refreshes in colour. Built at start-up in a container that is never
// shown.
class qGlobalStatus : public qPageTemplate
{
    Q_OBJECT
public:
    qGlobalStatus(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qGlobalStatus() override;

    // Reads the list ("status.xml" beside the program, else the built-in one) into names (may be null) and the rows.
    void loadStatusConfig(std::map<int, QString>* names);
    void addStatusRow(const QString& name, const QString& type, unsigned offset);
    void refreshStatusBits();
    void clearStatusRows();

    const QList<StatusRow*>& rows() const { return statusRows; }

public slots:
    void onPageTick() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void onConnectionChanged(bool connected);

private:
    void buildForm();

    // The form.
    QWidget* widget = nullptr;
    QTabWidget* tabWidget = nullptr;
    QGroupBox* groupBox_status = nullptr;
    QGroupBox* groupBox_error = nullptr;
    QScrollArea* scrollArea_status = nullptr;
    QScrollArea* scrollArea_error = nullptr;
    QWidget* scrollAreaWidgetContents_status = nullptr;
    QWidget* scrollAreaWidgetContents_error = nullptr;

    QGridLayout* errorGrid = nullptr;
    QGridLayout* statusGrid = nullptr;
    QSpacerItem* errorSpacer = nullptr;
    QSpacerItem* statusSpacer = nullptr;
    int errorRowCount = 0;
    int statusRowCount = 0;
    QList<StatusRow*> statusRows;
};
