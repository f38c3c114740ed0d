#pragma once

#include "tests/kit/local_web_service.h"
#include "web/web_client/data_uploader.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

// The web client against the local web service, with the application model as the program sets it at start-up and
// every result it emits recorded.
struct WebClientRig
{
    WebClientRig();
    ~WebClientRig();

    // Fetches the configuration document; true when it was read (status 0).
    bool loadConfig();
    // Runs the event loop until n results of any kind arrived, or the time ran out.
    bool waitForResults(int n, int timeoutMs = 10000);
    int resultCount() const;

    testkit::LocalWebService web;
    QTemporaryDir appDir; // where doc.zip and doc/ go
    DataUploader client;

    QList<int> statuses;
    QList<SoftwareInfo> software;
    QList<FirmwareDataInfo> firmware;
    QList<QPair<QString, int>> news;
    QList<QPair<QString, QString>> latest;
    int disabled = 0;
};

// Records what the web client asks of the member login.
struct RecordingLogin : LoginRenewal
{
    void setLoginState(bool loggedIn) override { calls << (loggedIn ? "state 1" : "state 0"); }
    void postLogin() override { calls << "post"; }
    QStringList calls;
};
