#pragma once

#include "tests/kit/local_web_service.h"
#include "tests/kit/stub_main_frame.h"
#include "tests/kit/world.h"
#include "upgrade/engine/dev_upgrade.h"
#include "upgrade/updater.h"
#include "web/web_client/data_uploader.h"

#include <QByteArray>
#include <QPushButton>
#include <QString>

#include <memory>

// The update dialog as the main window holds it: the program's services on a fake link that is up, the real web
// client and upload engine, the local web service on 127.0.0.1 (configuration read, member logged in), the dialog
// shown for one module.
struct UpdaterRig
{
    // Counts the login dialogs the update dialog asks for.
    class LoginCountingFrame : public testkit::StubMainFrame
    {
    public:
        void showLogin() override { ++logins; }
        int logins = 0;
    };

    explicit UpdaterRig(int moduleId = 3);
    ~UpdaterRig();

    // Offers an image of the given bytes for the module's series; the announced size and checksum are the image's
    // unless given.
    void offer(const QString& series, const QByteArray& image, int announcedSize = -1,
               const QString& checksum = QStringLiteral("auto"));
    // Opens the dialog for its module and waits until the download ended (or nothing more happens).
    void open();
    bool waitForDownloadEnd(int timeoutMs = 10000);
    int requestsTo(const QString& path) const;
    QString status() const;
    QString webText() const;
    QPushButton* button(const char* name) const;

    testkit::World world{testkit::World::Options{true, false}};
    testkit::LocalWebService web;
    DataUploader client;
    opu::DevUpgrade engine;
    LoginCountingFrame frame;
    std::unique_ptr<qUpdater> dialog;
    int moduleId;
};

// Bytes that differ from block to block, so a shifted or cut image shows.
QByteArray generatedImage(int size);
