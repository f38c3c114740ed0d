#pragma once

#include "params/link_state.h"

class qConnector;

namespace opu {

class SimpleDevIo;

// The link state of the running program: the connector's connected flag and loader mask, and the serial link's
// reconnect. Start-up makes one after the connector and binds it with setLinkState before the command manager starts.
class ConnectorLinkState : public LinkState
{
public:
    ConnectorLinkState(qConnector* connector, SimpleDevIo* link);

    bool isConnected() const override;
    int loaderMask() const override;
    void reconnect() override;

private:
    qConnector* m_connector;
    SimpleDevIo* m_link;
};

} // namespace opu
