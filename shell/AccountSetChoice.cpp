/*
 * Holds the state of a dialog in which an account set is picked and opened. `openCatalogue` comes
 * first; `connectTo` then opens a name from `m_list` through the opener, whose start and end
 * reports drive the progress object and the signals. `accountSetChanged` drops the connected mark,
 * so that the next `connectTo` opens again instead of returning at once.
 */
#include "AccountSetChoice.h"

AccountSetChoice::AccountSetChoice(TFormDM &dm, QObject *parent) : QObject(parent), m_dm(dm), m_opener(dm)
{
    m_opener.setProgress([this](bool finished, int timeoutSeconds) {
        if (finished) {
            m_progress.finish();
            emit progressRunning(false);
        } else {
            m_progress.start(timeoutSeconds);
            emit progressRunning(true);
        }
        emit progressChanged(m_progress.text());
    });
}

AccountSetChoice::~AccountSetChoice() { close(); }

bool AccountSetChoice::openCatalogue()
{
    try {
        AccountSetCatalogue::open(m_dm);
        m_catalogueOpen = true;
    } catch (const Db::Error &e) {
        m_dm.prompter().error(e.message());
        return false;
    }
    return true;
}

bool AccountSetChoice::connectTo(int index)
{
    if (m_connected)
        return true;
    if (index < 0 || index >= m_list.names.size())
        return false;
    m_connected = m_opener.open(m_list.names.at(index));
    return m_connected;
}

void AccountSetChoice::accountSetChanged()
{
    m_connected = false;
    emit progressChanged(QString());
}

void AccountSetChoice::progressTick()
{
    m_progress.tick();
    emit progressChanged(m_progress.text());
}

void AccountSetChoice::close()
{
    // The destructor calls this too, so a second call after the dialog has closed must do nothing.
    if (!m_catalogueOpen)
        return;
    m_dm.ZTConnection.close();
    m_catalogueOpen = false;
}
