#pragma once

#include <QMetaType>
#include <QString>

// The result of a software check; version 0: no newer version offered.
struct SoftwareInfo
{
    quint32 version = 0; // a<<24 | b<<16 | c<<8 | d
    QString note;        // address of the release notes
    QString url;         // download address
    bool mustUpdate = false;
};

// The result of a firmware check. Empty (all but moduleId 0 or empty) when no firmware is offered.
struct FirmwareDataInfo
{
    int moduleId = 0;
    quint32 version = 0; // a<<24 | b<<16 | c<<8 | d
    QString infoUrl;     // release-notes page
    QString fileId;      // the firmware download asks for the file by this id
    int size = 0;        // bytes
    QString checksum;    // MD5, hexadecimal
};

Q_DECLARE_METATYPE(FirmwareDataInfo)
