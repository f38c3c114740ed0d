#pragma once

#include <QDialog>

// The application update dialog. The main window owns it and runs it modally; this build has the window only, the
// update check comes with the web services.
class qSoftwareUpdater : public QDialog
{
    Q_OBJECT
public:
    explicit qSoftwareUpdater(QWidget* parent = nullptr);
};
