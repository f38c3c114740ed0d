#pragma once

#include "core/singleton.h"
#include "link/dev_io.h"

namespace opu {

class DevModel;

// Records the command id and the result byte of every received frame in the model ("header" / "ackid" and
// "header" / "result"). A body too short to hold a result byte (L < 27) records result 0.
class DevHeaderParser : public DevListener, public SingletonEx<DevHeaderParser>
{
public:
    explicit DevHeaderParser(DevModel* model);
    DevHeaderParser();

    void onEvent(DevEvent* event) override;

private:
    DevModel* const m_model;
};

} // namespace opu
