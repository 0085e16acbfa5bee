#pragma once
// The progress text of the login and switch dialogs while an account set opens: the seconds
// passed against the account set's time-out, not a measurement of the connection.

#include <QString>

class ConnectProgress {
public:
    /// Starts counting from 0 against `timeoutSeconds` (below 1: 15).
    void start(int timeoutSeconds);
    /// One second passed: the count goes up by one until it reaches the time-out.
    void tick();
    /// The opening finished or failed: the count becomes the time-out.
    void finish();
    bool running() const { return m_running; }
    /// The count divided by the time-out times 100, the fraction cut off, followed by "%".
    QString text() const;

private:
    int m_count = 0;
    int m_timeout = 15;
    bool m_running = false;
};
