/*
 * Builds a status list and an error list, each a scrolled grid of rows, on the second tab of a tab
 * widget whose tab buttons are styled to zero size. A status-list file, or the built-in list when
 * that fails to read, names every bit. The error bits' names go into a map the main frame owns,
 * and every item not marked hidden gets a row. Each tick reads the status word from the value
 * cache and writes "0" or "1" into each row, coloured by its list and value.
 */
#include "pages/info/global_status.h"

#include "core/app_dirs.h"
#include "link/connector.h"
#include "pages/framework/status_word.h"
#include "pages/info/status_list.h"
#include "ui/allowed_page.h"
#include "ui/main_frame_base.h"
#include "ui/outside_text.h"
#include "ui/resources_table.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTabWidget>

#include <climits>
#include <cstdio>

namespace {

// One of the two lists: a group box holding a scroll area whose contents receive the rows. kind is "status" or
// "error"; the grid of the status list is "gridLayout_2".
struct RowList
{
    QGroupBox* box;
    QScrollArea* area;
    QWidget* contents;
};

// The box sits at x on the parent (20 for status, 420 for error); rows go into contents, which the
// scroll area resizes to its own width.
RowList rowList(QWidget* parent, const QString& title, const QString& kind, int x, const QString& gridName)
{
    RowList list;
    list.box = new QGroupBox(title, parent);
    list.box->setObjectName(QStringLiteral("groupBox_") + kind);
    list.box->setGeometry(x, 20, 381, 401);
    auto* grid = new QGridLayout(list.box);
    grid->setObjectName(gridName);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    list.area = new QScrollArea(list.box);
    list.area->setObjectName(QStringLiteral("scrollArea_") + kind);
    list.area->setFrameShape(QFrame::NoFrame);
    list.area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.area->setWidgetResizable(true);
    grid->addWidget(list.area, 0, 0);
    list.contents = new QWidget;
    list.contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_") + kind);
    list.contents->setGeometry(0, 0, 361, 369);
    list.area->setWidget(list.contents);
    return list;
}

QGridLayout* rowGrid(QWidget* contents)
{
    auto* grid = new QGridLayout(contents);
    grid->setSpacing(2);
    // The wide right margin keeps the value fields clear of the scroll area's edge.
    grid->setContentsMargins(20, 2, 80, 2);
    return grid;
}

// Before any row is added, the spacer has never been placed in a grid, so it is deleted here;
// after that, the grid deletes it.
void releaseSpacer(QGridLayout* grid, QSpacerItem* spacer)
{
    // A spacer in its grid belongs to the grid; one never placed is ours.
    if (grid == nullptr || grid->indexOf(spacer) < 0)
        delete spacer;
}

} // namespace

qGlobalStatus::qGlobalStatus(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    buildForm();
    // Shares the title resource and help name of the info page.
    setPageInfo({resourceText(res::InfoTitle, QStringLiteral("Info")), nullptr, QStringLiteral("Info")});
    if (qConnector* connector = qConnector::instance())
        connect(connector, &qConnector::connectionChanged, this, &qGlobalStatus::onConnectionChanged);

    errorRowCount = 0;
    statusRowCount = 0;
    errorGrid = rowGrid(scrollAreaWidgetContents_error);
    statusGrid = rowGrid(scrollAreaWidgetContents_status);
    // Each spacer is re-added below the newest row, so the rows stay packed at the top of their
    // list.
    errorSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    statusSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);

    // Needs the grids and spacers above, since every listed item becomes a row.
    loadStatusConfig(mainFrame ? &mainFrame->errorNames : nullptr);

    if (const qResources* resources = qResources::instance()) {
        groupBox_status->setStyleSheet(resources->text(res::ScrollBarStyle));
        groupBox_error->setStyleSheet(resources->text(res::ScrollBarStyle));
    }
}

qGlobalStatus::~qGlobalStatus()
{
    // Only the StatusRow records are deleted here; their labels and fields belong to the contents
    // widgets.
    clearStatusRows();
    releaseSpacer(errorGrid, errorSpacer);
    releaseSpacer(statusGrid, statusSpacer);
}

void qGlobalStatus::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("qGlobalStatus"));
    resize(904, 568);
    setWindowTitle(tr("qGlobalStatus"));

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(0, 0, 851, 481);
    tabWidget = new QTabWidget(widget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setGeometry(10, 0, 831, 441);
    // Both selected and unselected tabs are drawn at zero size, so no tab bar can be seen and
    // tab_exp, chosen below, is the only page shown.
    tabWidget->setStyleSheet(
        QStringLiteral("QTabWidget>QTabBar::tab:selected {width:0px; height:0px;}\n"
                       "QTabWidget>QTabBar::tab:!selected {width:0px; height:0px;}\n"
                       "QTabWidget::pane{border:0px solid lightgray;background-color: transparent; margin-top:2px; "
                       "border-radius: 5px;}"));
    auto* tabBasic = new QWidget;
    tabBasic->setObjectName(QStringLiteral("tab_basic"));
    tabWidget->addTab(tabBasic, tr("Tab 1"));
    auto* tabExp = new QWidget;
    tabExp->setObjectName(QStringLiteral("tab_exp"));
    tabWidget->addTab(tabExp, tr("Tab 2"));

    const RowList status = rowList(tabExp, tr("Status"), QStringLiteral("status"), 20, QStringLiteral("gridLayout_2"));
    groupBox_status = status.box;
    scrollArea_status = status.area;
    scrollAreaWidgetContents_status = status.contents;
    const RowList error = rowList(tabExp, tr("Error"), QStringLiteral("error"), 420, QStringLiteral("gridLayout"));
    groupBox_error = error.box;
    scrollArea_error = error.area;
    scrollAreaWidgetContents_error = error.contents;

    tabWidget->setCurrentWidget(tabExp);
}

void qGlobalStatus::loadStatusConfig(std::map<int, QString>* names)
{
    const QString builtIn = QString::fromLatin1(kBuiltInStatusList);
    // The file path is printed whether or not the file exists.
    const QString path = statusListPath(appdirs::applicationFolder());
    std::printf("status Config file: %s \n", path.toLocal8Bit().constData());
    std::fflush(stdout);
    std::vector<StatusItem> items;
    QString error;
    bool read = readStatusList(path, items, &error);
    // The retry runs only when the failed source was not already the built-in list, so a broken
    // built-in list is read once.
    if (!read && path != builtIn) {
        // A broken list beside the program would leave every error unnamed, and so the error list empty.
        std::printf("[status]config file parse error:%s: %s; the built-in list is used\n",
                    path.toLocal8Bit().constData(), error.toLocal8Bit().constData());
        std::fflush(stdout);
        items.clear();
        read = readStatusList(builtIn, items, &error);
    }
    // With both sources failed, neither the names map nor the rows are touched.
    if (!read) {
        std::printf("[status]config file parse error:%s\n", error.toLocal8Bit().constData());
        std::fflush(stdout);
        return;
    }
    // A later error item with the same offset replaces the earlier name in the map. A hidden item
    // still names its bit but gets no row.
    for (const StatusItem& item : items) {
        // An offset beyond int names no bit the map can hold.
        if (item.type == QLatin1String("error") && names != nullptr && item.offset <= unsigned(INT_MAX))
            (*names)[int(item.offset)] = item.name;
        if (!item.hidden)
            addStatusRow(item.name, item.type, item.offset);
    }
}

void qGlobalStatus::addStatusRow(const QString& name, const QString& type, unsigned offset)
{
    const bool isError = type == QLatin1String("error");
    // Any type other than "error" or "status" adds nothing, not even a record in statusRows.
    if (!isError && type != QLatin1String("status"))
        return;
    QGridLayout* grid = isError ? errorGrid : statusGrid;
    int& rowCount = isError ? errorRowCount : statusRowCount;
    QSpacerItem* spacer = isError ? errorSpacer : statusSpacer;
    QWidget* parent = isError ? scrollAreaWidgetContents_error : scrollAreaWidgetContents_status;

    // The spacer leaves its row so the new row can take it; the third error row, for instance,
    // goes to row 2 and the spacer then moves to row 3.
    grid->removeItem(spacer);
    const int r = rowCount;
    // The names come from a replaceable status list: shown as written, never as rich text that would load what it
    // names.
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(outsidetext::boundForLayout(name));
    grid->addWidget(label, r, 0);
    // The expanding spacer in column 1 pushes the 30-pixel field to the right of the label.
    grid->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum), r, 1);
    auto* field = new QLineEdit(parent);
    field->setEnabled(false);
    field->setReadOnly(true);
    field->setFixedWidth(30);
    field->setToolTip(allowedpage::plainToolTip(name));
    grid->addWidget(field, r, 2);

    auto* row = new StatusRow;
    row->isError = isError;
    row->offset = offset;
    row->valueField = field;
    row->label = label;
    // Rows of both lists share one list in the order they were added; refreshStatusBits walks that
    // order.
    statusRows.append(row);

    // Spans eight columns so the spacer covers the whole row width below the last row.
    grid->addItem(spacer, r + 1, 0, 1, 8);
    rowCount = r + 1;
}

void qGlobalStatus::refreshStatusBits()
{
    const StatusWord word = StatusWord::fromCache();
    // With nothing cached, every field keeps its last text and colour.
    if (!word.present())
        return;
    for (StatusRow* row : statusRows) {
        // The pass ends at the first bit beyond the value.
        if (!word.holds(row->offset))
            break;
        // An eight-byte value holds bits 0 to 63; a row at offset 70 ends the pass, and every row
        // after it keeps its old text, whatever its offset.
        const bool set = word.bit(row->offset);
        row->valueField->setText(set ? QStringLiteral("1") : QStringLiteral("0"));
        // Status rows are always blue; error rows turn red when set and green when clear.
        const QString sheet = !row->isError ? QStringLiteral("color:blue;")
                              : set         ? QStringLiteral("color:red;")
                                            : QStringLiteral("color:green;");
        row->valueField->setStyleSheet(sheet);
        row->label->setStyleSheet(sheet);
    }
}

void qGlobalStatus::clearStatusRows()
{
    qDeleteAll(statusRows);
    statusRows.clear();
}

// A status refresh happens only on ticks; entering or leaving the page does nothing.
void qGlobalStatus::onPageTick()
{
    refreshStatusBits();
}

void qGlobalStatus::onPageEnter() {}

void qGlobalStatus::onPageLeave() {}

void qGlobalStatus::onConnectionChanged(bool) {}
