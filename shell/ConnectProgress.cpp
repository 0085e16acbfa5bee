/*
 * Counts one-second ticks up to the time-out and shows them as a whole percentage, so 7 of 15
 * seconds read 46%.
 */
#include "ConnectProgress.h"

void ConnectProgress::start(int timeoutSeconds)
{
    m_timeout = timeoutSeconds < 1 ? 15 : timeoutSeconds;
    m_count = 0;
    m_running = true;
}

void ConnectProgress::tick()
{
    if (m_count < m_timeout)
        ++m_count;
}

void ConnectProgress::finish()
{
    m_running = false;
    m_count = m_timeout;
}

QString ConnectProgress::text() const
{
    return QString::number(m_count * 100 / m_timeout) + QLatin1Char('%');
}
