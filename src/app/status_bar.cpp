/*
 * Builds the status bar's widgets into the three parent widgets it is given, one grid layout per
 * part. It keeps pointers to them for the show and clear methods and for the accessors. The
 * widgets belong to their Qt parents and nothing is deleted here. flashTraffic lights the traffic
 * icon and starts a single-shot timer; nothing here connects that timer's timeout, so ending the
 * flash rests on whoever takes trafficTimer() and calls endTrafficFlash. blinkError switches
 * between two warning images on each call through warningBlink.
 */
#include "app/status_bar.h"

#include "ui/resources_table.h"
#include "ui/widget_background.h"
#include "widgets/indicator_light.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

QLabel* whiteLabel(const QString& text, QWidget* parent, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:white"));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The layout is installed on part; only the left and right margins are set, and the top and bottom
// are zero.
QGridLayout* row(QWidget* part, int left, int right, int spacing)
{
    auto* grid = new QGridLayout(part);
    grid->setContentsMargins(left, 0, right, 0);
    grid->setSpacing(spacing);
    return grid;
}

// Setting a style sheet re-polishes the widget even when the sheet is the same; the motor state comes ten times a
// second.
void restyle(QWidget* widget, const QString& sheet)
{
    // The sheets are compared as text, so a sheet that differs only in a trailing semicolon counts
    // as a change.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

StatusBar::StatusBar(QWidget* left, QWidget* middle, QWidget* right)
{
    QGridLayout* leftRow = row(left, 10, 0, 6);
    link = new QLabel(left);
    setBackgroundFromPixmap(link, resourceText(res::LinkDownPicture), true);
    leftRow->addWidget(link, 0, 0);
    traffic = new IndicatorLight(QPixmap(resourceText(res::TrafficLitPicture)),
                                 QPixmap(resourceText(res::TrafficDarkPicture)), left);
    leftRow->addWidget(traffic, 0, 1);
    // The timer is single-shot, so each start gives one timeout 40 ms later.
    trafficFlash = new QTimer(left);
    trafficFlash->setSingleShot(true);
    trafficFlash->setInterval(kTrafficFlashMs);

    QGridLayout* middleRow = row(middle, 10, 0, 10);
    modeCaption = whiteLabel(tr("MODE:"), middle, true);
    middleRow->addWidget(modeCaption, 0, 0);
    modeValue = whiteLabel(QStringLiteral("--"), middle, false);
    // The fixed width keeps the output caption in place while the mode text changes length, for
    // example between "Atti." and "Navigation".
    modeValue->setFixedWidth(70);
    middleRow->addWidget(modeValue, 0, 1);
    outputCaption = whiteLabel(tr("MC OUTPUT:"), middle, true);
    middleRow->addWidget(outputCaption, 0, 2);
    outputValue = whiteLabel(QStringLiteral("--"), middle, false);
    middleRow->addWidget(outputValue, 0, 3);
    versionWarning = new QLabel(tr("Version mismatch"), middle);
    versionWarning->setStyleSheet(QStringLiteral("padding-left:35px;color:yellow;"));
    QFont warningFont = versionWarning->font();
    warningFont.setBold(true);
    warningFont.setItalic(true);
    versionWarning->setFont(warningFont);
    versionWarning->hide();
    middleRow->addWidget(versionWarning, 0, 4);

    QGridLayout* rightRow = row(right, 0, 10, 6);
    error = new QPushButton(right);
    error->setFlat(true);
    error->setFocusPolicy(Qt::NoFocus);
    error->setAttribute(Qt::WA_TranslucentBackground);
    error->setToolTip(tr("Click here for details"));
    error->setIconSize(QSize(24, 24));
    // The error button stays hidden until the first blinkError call.
    error->hide();
    rightRow->addWidget(error, 0, 0);
}

void StatusBar::showLink(bool up)
{
    setBackgroundFromPixmap(link, resourceText(up ? res::LinkUpPicture : res::LinkDownPicture), true);
}

void StatusBar::flashTraffic()
{
    // A frame that arrives while the icon is lit does not lengthen the flash, so steady traffic
    // gives 40 ms lit, then dark until the next frame after the timeout.
    if (traffic->isLit())
        return;
    traffic->setLit(true);
    trafficFlash->start();
}

void StatusBar::endTrafficFlash()
{
    traffic->setLit(false);
}

void StatusBar::showMode(std::int64_t mode)
{
    // QT_TR_NOOP only marks the strings for translation, and tr translates them when they are
    // shown. The index is the mode itself: 2 shows "GPS Atti.", while -1 or 5 shows "Error".
    static const char* const kModes[] = {QT_TR_NOOP("Manual"), QT_TR_NOOP("Atti."), QT_TR_NOOP("GPS Atti."),
                                         QT_TR_NOOP("GPS Cruise"), QT_TR_NOOP("Navigation")};
    modeValue->setText(mode >= 0 && mode <= 4 ? tr(kModes[mode]) : tr("Error"));
}

void StatusBar::showMotors(bool on)
{
    outputValue->setText(on ? tr("ON") : tr("OFF"));
    // The value sheet ends in a semicolon and the caption sheet does not; each is compared with
    // its own earlier sheet, so repeated calls with the same state skip the re-polish.
    restyle(outputValue, on ? QStringLiteral("color:red;") : QStringLiteral("color:rgb(0, 255, 64)"));
    restyle(outputCaption, on ? QStringLiteral("color:red") : QStringLiteral("color:rgb(0, 255, 64)"));
}

void StatusBar::clearMode()
{
    // The clear methods reset only the text; the colours showMotors last set stay.
    modeValue->setText(QStringLiteral("--"));
}

void StatusBar::clearMotors()
{
    outputValue->setText(QStringLiteral("--"));
}

void StatusBar::showVersionWarning(bool on)
{
    versionWarning->setVisible(on);
}

void StatusBar::blinkError()
{
    // warningBlink starts true, so the first call shows warning.png, the second warning_2.png, and
    // so on; hideError does not reset the alternation.
    error->setIcon(QIcon(warningBlink ? QStringLiteral(":/res/warning.png") : QStringLiteral(":/res/warning_2.png")));
    error->show();
    warningBlink = !warningBlink;
}

void StatusBar::hideError()
{
    error->hide();
}
