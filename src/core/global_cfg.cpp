/*
 * Fills in this build's constants once, in the constructor, and turns a packed version into dotted
 * text, most significant byte first.
 */
#include "core/global_cfg.h"

#include "core/protocol/command_ids.h"

GlobalCfg::GlobalCfg()
    : version(0x01000400)
    , docVersion(QStringLiteral("0"))
    , loaderQueryCmd(cmdid::kLoaderStateQuery)
    , loaderReplyCmd(cmdid::kLoaderStateReply)
    , crcSeed(0x3692)
    , checksumOn(1)
    , series(QStringLiteral("t6"))
    , productId(1)
    , settingsApp(QStringLiteral("T6"))
    // The maker's download server is not ours to name; this host is the project's placeholder.
    , serverConfigUrl(QStringLiteral("http://download.veltro.invalid/t6m/config.xml"))
    , splashImage(QStringLiteral(":/Utility/res/splash_background.png"))
    , hashLoginPassword(1)
{
}

QString formatVersion(quint32 packed)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((packed >> 24) & 0xFF)
        .arg((packed >> 16) & 0xFF)
        .arg((packed >> 8) & 0xFF)
        .arg(packed & 0xFF);
}
