/*
 * Starts the simulator session on construction: with no connector the test program stops with the
 * error, while a connector that failed to connect only logs a warning.
 */
#include "tests/kit/voltage_gimbal_sim_rig.h"

#include "link/connector.h"

namespace testkit {

VoltageGimbalSimRig::VoltageGimbalSimRig()
{
    const QString error = m_session.start();
    if (!m_session.connector()) // no simulator to talk to
        qFatal("simulator: %s", qPrintable(error));
    if (!error.isEmpty())
        qWarning("the simulated controller did not connect: %s", qPrintable(error));
}

bool VoltageGimbalSimRig::connected() const
{
    return m_session.connector()->isConnected();
}

} // namespace testkit
