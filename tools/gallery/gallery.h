#pragma once

#include <QString>

class QWidget;
class qMainFrame;
class qPageTemplate;

// The pictures of the program for people to look at. Each set is rendered by its own run of veltro-gallery: they
// share process-wide state (the tab looks are handed out in order), so one set must not follow another.
namespace gallery {

// Reports a written picture on standard output; returns ok.
bool reportSaved(bool ok, const QString& path);
// Runs the event loop for ms milliseconds: streamed values, animations and replies settle before a picture.
void pump(int ms);

// The main window connected to the simulated controller: one picture per navigator page, the basic page's receiver
// tab and the error pop-up.
bool shootMainWindow(const QString& out);
// The info page of the main window logged in to the local web service, started in process.
bool shootInfoLoggedIn(const QString& out);
// The firmware update dialog through a whole update in the main window (the local web service's offers, the
// simulator's boot loader) and the Tools page locked for, and after, the IMU's upgrade.
bool shootUpdaterFlow(const QString& out);
// The limits and landing gear tabs of the advanced container, and the receiver bus adapter page alone.
bool shootLimitsGearAdapter(const QString& out);
// The basic page's gain tab, then its advanced gains, in the main window.
bool shootGainTabs(QWidget* window, qPageTemplate* basic, const QString& out);
// The basic container's frame-type page (both tabs) and mounting page, in the main window.
bool shootFrameAndMountingPages(QWidget* window, qPageTemplate* basic, const QString& out);
// Windows over the main window, in the program's language: the unlock prompt, the export's file dialog with a name typed
// without its suffix, the import dialog with a backup chosen and a gain's context menu on the summary page.
bool shootOverWindow(qMainFrame* window, const QString& out);
// A page container built on the page template with a page of a few widgets.
bool shootPageTemplate(const QString& out);
// The receiver and test dialogs, filled with sample values.
bool shootDialogs(const QString& out);
// The debug-firmware prompt (part of the dialogs' set).
bool shootFirmwareUpdater(const QString& out);
// A dialog on the plain backdrop of the dialogs' set.
bool saveOnBackdrop(QWidget* dialog, const QString& out, const QString& name);
// The engineering page (three tabs), the table dialog with the simulated controller's rows and a log window.
bool shootDevTools(const QString& out);
// The custom widgets, skinned with the embedded art, and sheets of every embedded image.
bool shootWidgets(const QString& out);

} // namespace gallery
