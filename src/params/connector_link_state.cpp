/*
 * Answers the link-state queries from the given connector and serial link; a null connector reads
 * as down with loader mask 0, and a null link makes reconnect do nothing.
 */
#include "params/connector_link_state.h"

#include "link/connector.h"
#include "link/simple_dev_io.h"

namespace opu {

ConnectorLinkState::ConnectorLinkState(qConnector* connector, SimpleDevIo* link)
    : m_connector(connector)
    , m_link(link)
{
}

bool ConnectorLinkState::isConnected() const
{
    return m_connector != nullptr && m_connector->isConnected();
}

int ConnectorLinkState::loaderMask() const
{
    return m_connector != nullptr ? m_connector->loaderMask() : 0;
}

void ConnectorLinkState::reconnect()
{
    if (m_link != nullptr)
        m_link->reconnect();
}

} // namespace opu
