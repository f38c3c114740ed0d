#pragma once

#include <QWidget>

#include <vector>

class QGridLayout;
class QLineEdit;
class QScrollArea;
class QSpacerItem;
class QTimer;

// Edits every parameter of the table by index without knowing what any of them means: one row per index with the
// name (its range as tool tip), the last value received, and Read / Write / Reset; at the side, reload the table from
// the controller, reset all and read all. The rows are rebuilt whenever a table query finishes. GUI thread only.
class qCommonConfigDlg : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 500;

    explicit qCommonConfigDlg(QWidget* parent = nullptr);
    ~qCommonConfigDlg() override;

    void buildRows();

    // Index i's fields; null when the row does not exist.
    QLineEdit* valueField(int index) const;
    QLineEdit* editField(int index) const;
    int rowCount() const { return static_cast<int>(m_valueFields.size()); }

public slots:
    void onWriteClicked();
    void onReadClicked();
    void onResetClicked();
    void onResetAllClicked();
    void onReadAllClicked();
    void onLoadConfig();
    void onQueryCommandInfoFinished(int count);
    void onRefreshUI();

private:
    // The index that the sending row button names, or -1.
    int senderIndex() const;
    void tearDownRows();
    // Writes index's entry text when it reads as a value of the entry; refuses it with the range tip otherwise.
    void writeRow(int index);

    QWidget* m_rowsWidget = nullptr;
    QGridLayout* m_rowsLayout = nullptr;
    QGridLayout* m_dialogLayout = nullptr;
    std::vector<QLineEdit*> m_valueFields;
    std::vector<QLineEdit*> m_editFields;
    QSpacerItem* m_endSpacer = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QTimer* m_refreshTimer = nullptr;
    bool m_rebuilding = false;
};
