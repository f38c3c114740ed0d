#pragma once

#include <QString>

// One answer of the software check: the offered version (a<<24|b<<16|c<<8|d; 0 when none is offered), its release
// notes, its download and whether it must be installed.
struct SoftwareInfo
{
    quint32 version = 0;
    QString releaseNotesUrl;
    QString downloadUrl;
    bool mustUpdate = false;
};
