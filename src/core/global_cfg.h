#pragma once

#include "core/singleton.h"

#include <QObject>
#include <QString>

#include <cstdint>

// The constants of this build. Written once by the constructor, read without a lock from every thread.
class GlobalCfg : public QObject, public Singleton<GlobalCfg>
{
    Q_OBJECT
public:
    GlobalCfg();

    quint32 version; // a<<24 | b<<16 | c<<8 | d
    QString docVersion;
    quint16 loaderQueryCmd;
    quint16 loaderReplyCmd;
    quint16 crcSeed;
    quint8 checksumOn;
    QString series;
    int productId;
    QString settingsApp;
    QString serverConfigUrl;
    QString splashImage;
    quint8 hashLoginPassword;
};

// "%1.%2.%3.%4" of a packed version, most significant byte first.
QString formatVersion(quint32 packed);
