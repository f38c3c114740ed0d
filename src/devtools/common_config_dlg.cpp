/*
 * Shows the parameter table as a grid with one row per entry: the name, a read-only value, the
 * index, and Read, edit, Write and Reset controls, beside the ReLoad Config, Reset All and Read
 * All buttons. A timer copies cached values into the value fields every kRefreshMs while the
 * dialog is visible, the link is up and m_rebuilding is false. Each row button stores its index as
 * whatsThis text, so one slot per action serves every row through senderIndex. ReLoad Config
 * removes the rows and starts a query, and the query's finish callback builds them again.
 */
#include "devtools/common_config_dlg.h"

#include "core/prompt.h"
#include "devtools/core/param_table_tools.h"
#include "devtools/core/table_value_text.h"
#include "link/console_log.h"
#include "params/param_access.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int kValueFieldWidth = 140;
constexpr int kNameMinimumWidth = 80;

// A parameter's name that gives way when the row is short of room: the row's fields and buttons keep their widths
// and the name loses its beginning ("...enabled_0"), where the names of one group look alike. text() stays whole.
class NameLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // The layout may narrow the name to 80 pixels however long it is, and paintEvent then shows
    // only its end; the height stays QLabel's own.
    QSize minimumSizeHint() const override { return {kNameMinimumWidth, QLabel::minimumSizeHint().height()}; }

protected:
    // Replaces QLabel's drawing: only the text is painted, elided from the left to the contents
    // width.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideLeft, area.width());
        style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                              foregroundRole());
    }
};

// The index in whatsThis is what senderIndex reads back; the tooltip shows the same number.
QPushButton* rowButton(const QString& text, int index, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setWhatsThis(QString::number(index));
    button->setToolTip(QString::number(index));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QPushButton* sideButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setToolTip(text);
    button->setFixedSize(100, 30);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

qCommonConfigDlg::qCommonConfigDlg(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Common Config"));
    m_refreshTimer = new QTimer(this);
    connect(m_refreshTimer, &QTimer::timeout, this, &qCommonConfigDlg::onRefreshUI);
    m_refreshTimer->start(kRefreshMs);
    // The count is not used: the rebuild reads devtable::count() itself.
    devtable::onQueryFinished(this, [this](int count) { onQueryCommandInfoFinished(count); });

    m_dialogLayout = new QGridLayout(this);
    m_dialogLayout->setSpacing(6);
    m_dialogLayout->setContentsMargins(11, 11, 11, 11);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    // The rows' scroll area spans grid rows 0 to 6 of column 0, and the expanding spacer below the
    // side buttons in column 1 keeps them at the top.
    m_dialogLayout->addWidget(m_scrollArea, 0, 0, 7, 1);

    auto* reload = sideButton(QStringLiteral("ReLoad Config"), this);
    reload->setToolTip(QStringLiteral("Load config"));
    auto* resetAll = sideButton(QStringLiteral("Reset All"), this);
    auto* readAll = sideButton(QStringLiteral("Read All"), this);
    m_dialogLayout->addWidget(reload, 0, 1);
    m_dialogLayout->addWidget(resetAll, 1, 1);
    m_dialogLayout->addWidget(readAll, 2, 1);
    m_dialogLayout->addItem(new QSpacerItem(20, 394, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
    connect(reload, &QPushButton::clicked, this, &qCommonConfigDlg::onLoadConfig);
    connect(resetAll, &QPushButton::clicked, this, &qCommonConfigDlg::onResetAllClicked);
    connect(readAll, &QPushButton::clicked, this, &qCommonConfigDlg::onReadAllClicked);

    buildRows();
    m_rebuilding = false;
}

qCommonConfigDlg::~qCommonConfigDlg()
{
    m_refreshTimer->stop();
}

QLineEdit* qCommonConfigDlg::valueField(int index) const
{
    return index >= 0 && index < rowCount() ? m_valueFields[static_cast<std::size_t>(index)] : nullptr;
}

QLineEdit* qCommonConfigDlg::editField(int index) const
{
    return index >= 0 && index < static_cast<int>(m_editFields.size()) ? m_editFields[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

// Each entry fills columns 0 to 7: name, a fixed 5-pixel gap, value, an "i. " label, Read, edit,
// Write, Reset. The end spacer takes row rows+1 (with 3 entries, row 4) and the spare height, so
// the rows stay at the top. Every build sets the window back to 1000 by 600.
void qCommonConfigDlg::buildRows()
{
    m_rowsWidget = new QWidget(this);
    m_rowsLayout = new QGridLayout(m_rowsWidget);
    m_rowsLayout->setSpacing(2);
    m_rowsLayout->setContentsMargins(2, 2, 2, 2);
    const int rows = devtable::count();
    for (int i = 0; i < rows; ++i) {
        const auto entry = devtable::entryAt(static_cast<std::uint16_t>(i));
        auto* name = new NameLabel(QString::fromStdString(entry.name), m_rowsWidget);
        name->setToolTip(devtable::rangeTip(entry));
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rowsLayout->addWidget(name, i, 0);
        m_rowsLayout->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Minimum), i, 1);
        auto* value = new QLineEdit(m_rowsWidget);
        // Display only: onRefreshUI fills it, and the user types into the edit field instead.
        value->setEnabled(false);
        value->setReadOnly(true);
        // Wide enough for a 64-bit value; the name gives way first when the row is short of room.
        value->setMinimumWidth(kValueFieldWidth);
        m_rowsLayout->addWidget(value, i, 2);
        m_valueFields.push_back(value);
        m_rowsLayout->addWidget(new QLabel(QStringLiteral("%1. ").arg(i), m_rowsWidget), i, 3);
        auto* read = rowButton(QStringLiteral("Read"), i, m_rowsWidget);
        connect(read, &QPushButton::clicked, this, &qCommonConfigDlg::onReadClicked);
        m_rowsLayout->addWidget(read, i, 4);
        auto* edit = new QLineEdit(m_rowsWidget);
        edit->setMinimumWidth(kValueFieldWidth);
        m_rowsLayout->addWidget(edit, i, 5);
        m_editFields.push_back(edit);
        auto* write = rowButton(QStringLiteral("Write"), i, m_rowsWidget);
        connect(write, &QPushButton::clicked, this, &qCommonConfigDlg::onWriteClicked);
        // Return clicks Write, so the write goes through onWriteClicked with that button as
        // sender() and its index.
        connect(edit, &QLineEdit::returnPressed, write, [write] { write->animateClick(); });
        m_rowsLayout->addWidget(write, i, 6);
        auto* reset = rowButton(QStringLiteral("Reset"), i, m_rowsWidget);
        connect(reset, &QPushButton::clicked, this, &qCommonConfigDlg::onResetClicked);
        m_rowsLayout->addWidget(reset, i, 7);
    }
    m_endSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_rowsLayout->addItem(m_endSpacer, rows + 1, 0, 1, 8);
    m_scrollArea->setWidget(m_rowsWidget);
    m_scrollArea->setGeometry(30, 20, 800, 600);
    resize(1000, 600);
}

void qCommonConfigDlg::tearDownRows()
{
    // Returns at once when the rows are already gone, so a second call does nothing.
    if (!m_rowsWidget)
        return;
    // The scroll area owns its widget: take it back before deleting it.
    delete m_scrollArea->takeWidget();
    // Deleting the rows widget deleted its layout, spacer, fields and buttons with it, so these
    // pointers are only cleared; the emptied vectors make valueField and editField give nullptr.
    m_rowsWidget = nullptr;
    m_rowsLayout = nullptr;
    m_endSpacer = nullptr;
    m_editFields.clear();
    m_valueFields.clear();
}

int qCommonConfigDlg::senderIndex() const
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return -1;
    // toInt gives 0 for text that is not a number, and the cast keeps the result in 0..65535, so a
    // button sender never gives -1.
    return static_cast<std::uint16_t>(button->whatsThis().toInt());
}

void qCommonConfigDlg::onReadClicked()
{
    const int index = senderIndex();
    if (index >= 0)
        devtable::read(static_cast<std::uint16_t>(index));
}

void qCommonConfigDlg::onResetClicked()
{
    const int index = senderIndex();
    if (index >= 0)
        devtable::reset(static_cast<std::uint16_t>(index));
}

void qCommonConfigDlg::onWriteClicked()
{
    const int index = senderIndex();
    if (index >= 0)
        writeRow(index);
}

// Does nothing for an empty edit field, and treats a negative entry type as an index outside the
// table. Only bytes parsed for the entry are sent, with the entry's type, and nothing is read back
// here.
void qCommonConfigDlg::writeRow(int index)
{
    QLineEdit* edit = editField(index);
    if (!edit || edit->displayText().isEmpty())
        return;
    const QString text = edit->displayText();
    const auto entry = devtable::entryAt(static_cast<std::uint16_t>(index));
    if (entry.type < 0) {
        debugPrint(3, "Common", "Index %d is not in the parameter table; nothing written", index);
        return;
    }
    const auto bytes = devtable::parseEntryText(text, entry);
    if (!bytes) {
        // Writing 0 or a wrapped value instead would change the controller behind the developer's back.
        const QString tip = devtable::rangeTip(entry);
        debugPrint(3, "Common", "Index %d (%s): \"%s\" is not a value of this parameter; nothing written", index,
                   entry.name.c_str(), text.toUtf8().constData());
        prompt::show(prompt::Icon::Warning, this, windowTitle(),
                     tr("\"%1\" is not a value of %2.\n%3").arg(text, QString::fromStdString(entry.name), tip));
        return;
    }
    devtable::write(static_cast<std::uint16_t>(index), entry.type, *bytes);
}

void qCommonConfigDlg::onReadAllClicked()
{
    devtable::readAll();
}

void qCommonConfigDlg::onResetAllClicked()
{
    devtable::resetAll();
    // Reading everything straight after the reset asks the controller for the values it now holds.
    onReadAllClicked();
}

void qCommonConfigDlg::onLoadConfig()
{
    // A query without a link would empty the table and never finish: keep what we have.
    if (!params::linkIsUp()) {
        debugPrint(3, "Common", "ReLoad Config: the link is down; the current parameter table is kept");
        return;
    }
    // Stays true until onQueryCommandInfoFinished, so the timer leaves the fields alone while no
    // rows exist, and the zero-size scroll area stands empty meanwhile.
    m_rebuilding = true;
    tearDownRows();
    m_scrollArea->setGeometry(30, 20, 0, 0);
    devtable::startQuery();
}

void qCommonConfigDlg::onQueryCommandInfoFinished(int count)
{
    static_cast<void>(count);
    m_rebuilding = true;
    // tearDownRows does nothing if onLoadConfig already ran it, so this also rebuilds when rows
    // still stand.
    tearDownRows();
    buildRows();
    m_rebuilding = false;
}

void qCommonConfigDlg::onRefreshUI()
{
    if (!isVisible() || m_rebuilding || !params::linkIsUp())
        return;
    const int rows = devtable::count();
    for (int i = 0; i < rows; ++i) {
        const auto entry = devtable::entryAt(static_cast<std::uint16_t>(i));
        // Values are looked up by name, and a row with nothing cached keeps whatever text it has.
        const auto value = devtable::cachedValue(entry.name);
        if (!value)
            continue;
        QLineEdit* field = valueField(i);
        if (!field || !field->isVisible())
            continue;
        const QString text = devtable::valueText(*value, entry.type);
        // The tooltip repeats the text, so a value wider than the field can still be read in full.
        field->setText(text);
        field->setToolTip(text);
    }
}
